import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { scriptedHost } from './scriptedHost';
import { UploadArea } from './UploadArea';

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const area = () => screen.getByRole('button', { name: 'Upload PDF file' });
const drop = (...files: File[]) => fireEvent.drop(area(), { dataTransfer: { files, types: ['Files'] } });

describe('UploadArea', () => {
  it('opens the native dialog on click and on Enter or Space, and hands the file over', async () => {
    scriptedHost({ open: ['/tmp/a.pdf', null, '/tmp/a.pdf'], disk: { '/tmp/a.pdf': 10 } });
    const onFileSelect = vi.fn();
    render(<UploadArea onFileSelect={onFileSelect} />);
    fireEvent.click(area());
    await waitFor(() => expect(onFileSelect).toHaveBeenCalledTimes(1));
    expect(onFileSelect.mock.calls[0][0]).toMatchObject({ name: 'a.pdf', type: 'application/pdf' });

    fireEvent.keyDown(area(), { key: 'Enter' });
    fireEvent.keyDown(area(), { key: ' ' });
    await waitFor(() => expect(onFileSelect).toHaveBeenCalledTimes(2));
  });

  it('ignores clicks while loading and says it is busy', () => {
    const host = scriptedHost();
    render(<UploadArea onFileSelect={vi.fn()} isLoading />);
    fireEvent.click(area());
    expect(screen.getByText('Processing your PDF...')).toBeTruthy();
    expect(screen.queryByText(/Your file never leaves your device/)).toBeNull();
    expect(host.calls).toHaveLength(0);
  });

  it('shows a refused drop under "Upload Error" and clears it on the next drop', async () => {
    scriptedHost();
    const onFileSelect = vi.fn();
    render(<UploadArea onFileSelect={onFileSelect} />);
    drop(new File(['x'], 'notes.txt', { type: 'text/plain' }));
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toContain('Upload Error');
    expect(alert.textContent).toContain('Please select a valid PDF file. Only PDF files are supported.');

    drop(new File(['%PDF'], 'a.pdf', { type: 'application/pdf' }));
    await waitFor(() => expect(onFileSelect).toHaveBeenCalledOnce());
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('🔒 GDPR Compliant • Enterprise-Safe • Your file never leaves your device')).toBeTruthy();
  });

  it('gives several dropped PDFs to the several-files handler when several are allowed', async () => {
    scriptedHost();
    const onFilesSelect = vi.fn();
    render(<UploadArea onFileSelect={vi.fn()} onFilesSelect={onFilesSelect} allowMultiple />);
    expect(screen.getByText('Drag & Drop Your PDFs Here')).toBeTruthy();
    drop(new File(['1'], 'a.pdf', { type: 'application/pdf' }), new File(['2'], 'b.pdf', { type: 'application/pdf' }));
    await waitFor(() => expect(onFilesSelect).toHaveBeenCalledOnce());
    expect(onFilesSelect.mock.calls[0][0].map((file: File) => file.name)).toEqual(['a.pdf', 'b.pdf']);
  });

  it('falls back to the page file chooser when no native dialog answers', async () => {
    vi.stubGlobal('fetch', async () => new Response(JSON.stringify({ error: 'Not found' }), { status: 404 }));
    render(<UploadArea onFileSelect={vi.fn()} />);
    const input = screen.getByTestId('upload-input') as HTMLInputElement;
    const click = vi.spyOn(input, 'click');
    fireEvent.click(area());
    await waitFor(() => expect(click).toHaveBeenCalledOnce());
  });
});
