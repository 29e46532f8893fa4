import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, stubFetch, type RecordedCall } from '../../bridge/testing';
import type { ProcessingConfig } from '../processing-config';
import { BatchProcessingModal } from './BatchProcessingModal';
import { BatchWorker } from './batchWorker';

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const config: ProcessingConfig = { tool: 'crop', version: 1, cropMode: 'all' };
const files = ['/docs/a.pdf', '/docs/report.pdf', '/docs/c.pdf'];

const detail = (index: number, status = 'processing', error: string | null = null) => ({
  status,
  progress: Math.round((index / 3) * 100),
  currentFileIndex: index,
  totalFiles: 3,
  currentFileName: status === 'completed' ? null : files[index]?.split('/').pop(),
  error,
});

/**
 * The engine's side of one batch job: each poll is answered by the next status once the test
 * releases it, so every state can be looked at.
 */
function scriptedJob(statuses: unknown[]) {
  const pending: Array<() => void> = [];
  const calls = stubFetch(async (call: RecordedCall) => {
    if (call.url === '/api/jobs/batch') return jsonResponse({ jobId: 'job-1' });
    if (call.url.startsWith('/api/jobs/job-1?')) {
      await new Promise<void>((resolve) => pending.push(resolve));
      return jsonResponse(statuses.shift());
    }
    return jsonResponse(null);
  });
  const next = async () => {
    await waitFor(() => expect(pending.length).toBeGreaterThan(0));
    await act(async () => pending.shift()!());
  };
  return { calls, next };
}

function renderModal(worker = new BatchWorker()) {
  const onClose = vi.fn();
  const props = { onClose, files, config, archivePath: '/docs/batch_processed.zip', worker };
  const view = render(<BatchProcessingModal isOpen {...props} />);
  return { onClose, close: () => view.rerender(<BatchProcessingModal isOpen={false} {...props} />) };
}

describe('BatchProcessingModal', { timeout: 20_000 }, () => {
  it('starts at once with the picked paths and shows each file in turn until complete', async () => {
    const job = scriptedJob([
      { state: 'running', progress: 33, detail: detail(1) },
      { state: 'done', progress: 100, detail: detail(3, 'completed'), result: { archive: 'x', files: 3 } },
    ]);
    const { onClose } = renderModal();

    expect(screen.getByText('Batch Processing')).toBeTruthy();
    expect(screen.getByText('Processing 1 of 3: a.pdf')).toBeTruthy();
    await waitFor(() => expect(job.calls.some((call) => call.url === '/api/jobs/batch')).toBe(true));
    expect(JSON.parse(job.calls[0].body as string)).toEqual({
      type: 'apply-processing-config',
      paths: files,
      output: '/docs/batch_processed.zip',
      config,
    });

    await job.next();
    expect(screen.getByText('Processing 2 of 3: report.pdf')).toBeTruthy();
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe('33');
    // Dismissing is ignored while processing; the only button cancels.
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();

    await job.next();
    expect(screen.getByText('Batch processing complete!')).toBeTruthy();
    expect(screen.getByText('Your ZIP file should start downloading automatically.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalled();
  });

  it('cancels through the job and ends cancelled without a message', async () => {
    const job = scriptedJob([
      { state: 'running', progress: 33, detail: detail(1) },
      { state: 'cancelled', progress: 33, error: 'Processing cancelled', detail: detail(1, 'cancelled', 'Processing cancelled') },
    ]);
    renderModal();
    await job.next();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(job.calls.some((call) => call.url === '/api/jobs/job-1/cancel')).toBe(true));
    await job.next();
    expect(screen.getByRole('button', { name: 'Close' })).toBeTruthy();
    expect(screen.queryByText(/^Processing /)).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows a failed file as "Processing failed", naming the file and what the archive holds', async () => {
    const job = scriptedJob([
      { state: 'failed', progress: 33, error: 'Failed to load PDF: damaged', detail: detail(1, 'error', 'Failed to load PDF: damaged') },
    ]);
    renderModal();
    await job.next();
    expect(screen.getByRole('alert').textContent).toBe('Processing failed1 of 3 files saved; report.pdf: Failed to load PDF: damaged');
  });

  it('shows a request refused before any file with its message alone', async () => {
    stubFetch(async (call: RecordedCall) =>
      call.url === '/api/jobs/batch' ? jsonResponse({ error: 'Missing processing configuration' }, 400) : jsonResponse(null),
    );
    renderModal();
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('Processing failedMissing processing configuration'));
  });

  it('releasing the worker stops and forgets its batches', async () => {
    const job = scriptedJob([]);
    const worker = new BatchWorker();
    renderModal(worker);
    await waitFor(() => expect(job.calls.some((call) => call.url.startsWith('/api/jobs/job-1?'))).toBe(true));
    worker.release();
    await waitFor(() => expect(job.calls.some((call) => call.method === 'DELETE' && call.url === '/api/jobs/job-1')).toBe(true));
  });
});
