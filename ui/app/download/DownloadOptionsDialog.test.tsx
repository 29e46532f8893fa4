import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EngineFailure } from '../../bridge';
import type { WorkflowMetadata } from '../state';
import { DownloadOptionsDialog, NO_PASSWORD_NOTE, type DownloadOptionsDialogProps } from './DownloadOptionsDialog';
import type { ProcessingOperation } from './processingOperation';

afterEach(cleanup);

const hideChain: WorkflowMetadata = {
  tools: [{ toolId: 'hide', requiresFlattening: true, timestamp: 1 }],
  originalFilename: 'a.pdf',
};

function renderDialog(props: Partial<DownloadOptionsDialogProps> = {}) {
  const onClose = vi.fn();
  render(
    <DownloadOptionsDialog
      isOpen
      onClose={onClose}
      onDownload={() => undefined}
      isProcessing={false}
      processingProgress={0}
      toolType="crop"
      {...props}
    />,
  );
  return { onClose };
}

/** An operation that stays pending until its signal fires, then fails like the engine does. */
const runsUntilCancelled: ProcessingOperation = (_flatten, { abortSignal }) =>
  new Promise((_, reject) => abortSignal?.addEventListener('abort', () => reject(new Error('Operation cancelled'))));

describe('DownloadOptionsDialog', () => {
  it('offers only the quality choice when the chain requires flattening', () => {
    renderDialog({ workflowMetadata: hideChain, toolType: 'hide' });
    expect(screen.getByText('Choose Image Quality')).toBeTruthy();
    expect(screen.getByText('Secure Processing Required')).toBeTruthy();
    expect(screen.queryByText('Standard Download')).toBeNull();
    expect(screen.getByText(/Only selected areas are processed\.$/)).toBeTruthy();
  });

  it.each([
    [4, '~288 DPI', 'Standard Quality (~288 DPI) - Faster, smaller file'],
    [6, '~432 DPI (Recommended)', 'High Quality (~432 DPI) - Recommended'],
    [8, '~576 DPI (Print Quality)', 'Print Quality (~576 DPI) - Slower, larger file'],
  ])('quality factor %i shows "%s" and is offered as "%s"', (factor, shortLabel, optionText) => {
    renderDialog({ isAlreadyFlattened: true });
    const select = screen.getByLabelText('Image Quality (DPI)') as HTMLSelectElement;
    fireEvent.change(select, { target: { value: String(factor) } });
    expect(screen.getByText(shortLabel)).toBeTruthy();
    expect(select.selectedOptions[0].textContent).toBe(optionText);
  });

  it('runs the operation flattened at the chosen factor with a cancellation signal', async () => {
    const operation = vi.fn<ProcessingOperation>(async () => Promise.reject(new Error('engine refused')));
    renderDialog({ processOperation: operation });
    expect(screen.getByText('Choose Download Option')).toBeTruthy();
    expect(screen.getByText('Content outside crop area is hidden but remains in the file')).toBeTruthy();
    fireEvent.click(screen.getByLabelText(/Secure Flattening/));
    fireEvent.change(screen.getByLabelText('Image Quality (DPI)'), { target: { value: '8' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));

    expect(await screen.findByText('Download Failed')).toBeTruthy();
    expect(screen.getByText('engine refused')).toBeTruthy();
    expect(operation).toHaveBeenCalledWith(true, { dpi: 8, abortSignal: expect.any(AbortSignal) });
  });

  it.each([
    ['Secure Flattening keeps text searchable', 'crop', /Secure Flattening/, 'Keep text searchable', true, { dpi: 6, searchable: true }],
    ['Straighten makes its standard download searchable', 'deskew', /Standard Download/, 'Make text searchable', false, { searchable: true }],
  ] as const)('%s', async (_name, toolType, choice, box, flatten, options) => {
    const operation = vi.fn<ProcessingOperation>(async () => Promise.reject(new Error('engine refused')));
    renderDialog({ processOperation: operation, toolType });
    fireEvent.click(screen.getByLabelText(choice));
    expect(screen.getByText('Text becomes non-searchable')).toBeTruthy();
    fireEvent.click(screen.getByLabelText(new RegExp(box)));
    if (flatten) expect(screen.queryByText('Text becomes non-searchable')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));

    await screen.findByText('Download Failed');
    expect(operation).toHaveBeenCalledWith(flatten, { ...options, abortSignal: expect.any(AbortSignal) });
  });

  it('offers to make the standard download searchable in Straighten only', () => {
    renderDialog({ toolType: 'crop' });
    expect(screen.queryByLabelText(/Make text searchable/)).toBeNull();
  });

  it('shows the message of a failure and, collapsed under it, the cause the engine gave', async () => {
    const message = 'Failed to combine documents. Please try again.';
    const operation = vi.fn<ProcessingOperation>(async () => Promise.reject(new EngineFailure(message, 'disk full')));
    renderDialog({ processOperation: operation });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));

    expect(await screen.findByText(message)).toBeTruthy();
    expect(screen.getByText('Show details')).toBeTruthy();
    expect(screen.getByText('disk full')).toBeTruthy();
  });

  it('starts from the defaults each time it opens again', async () => {
    const operation = vi.fn<ProcessingOperation>(async () => Promise.reject(new Error('engine refused')));
    const props = {
      onClose: () => undefined,
      onDownload: () => undefined,
      isProcessing: false,
      processingProgress: 0,
      toolType: 'sign',
      processOperation: operation,
    };
    const { rerender } = render(<DownloadOptionsDialog isOpen {...props} />);
    fireEvent.click(screen.getByLabelText(/Secure Flattening/));
    fireEvent.change(screen.getByLabelText('Image Quality (DPI)'), { target: { value: '8' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await screen.findByText('Download Failed');

    rerender(<DownloadOptionsDialog isOpen={false} {...props} />);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    rerender(<DownloadOptionsDialog isOpen {...props} />);
    const standard = (await screen.findByLabelText(/Standard Download/)) as HTMLInputElement;
    expect(standard.checked).toBe(true);
    expect(screen.queryByText('Download Failed')).toBeNull();
    fireEvent.click(screen.getByLabelText(/Secure Flattening/));
    expect((screen.getByLabelText('Image Quality (DPI)') as HTMLSelectElement).value).toBe('6');
  }, 20_000);

  it.each([
    ['Hide Content, which redacts', { toolType: 'hide', standardDownloadRedacts: true }, 'Content under the selected areas is removed from the file', 'Text outside the areas stays searchable'],
    ['the other area tools', { toolType: 'hide' }, 'Hidden content remains in the file', 'Hidden content can be extracted with specialized tools'],
    ['crop', { toolType: 'crop' }, 'Content outside crop area is hidden but remains in the file', 'Hidden content can be extracted with specialized tools'],
  ])('describes the standard download truthfully for %s', (_case, props, text, line) => {
    renderDialog(props);
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.getByText(line)).toBeTruthy();
  });

  it('says that a document opened with its password is saved without one', () => {
    renderDialog({ savedWithoutPassword: true });
    expect(screen.getByText(NO_PASSWORD_NOTE)).toBeTruthy();
    cleanup();
    renderDialog();
    expect(screen.queryByText(NO_PASSWORD_NOTE)).toBeNull();
  });

  it('runs a standard download without a quality factor', async () => {
    const operation = vi.fn<ProcessingOperation>(async () => Promise.reject(new Error('')));
    renderDialog({ processOperation: operation });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByText('Failed to save PDF')).toBeTruthy();
    expect(operation).toHaveBeenCalledWith(false, { abortSignal: expect.any(AbortSignal) });
  });

  it('cancels the running operation quietly and closes on Cancel', async () => {
    const seen: AbortSignal[] = [];
    const operation: ProcessingOperation = (flatten, options) => {
      seen.push(options.abortSignal!);
      return runsUntilCancelled(flatten, options);
    };
    const { onClose } = renderDialog({ processOperation: operation });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByText('Saving PDF...')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(seen[0].aborted).toBe(true);
    expect(onClose).toHaveBeenCalled();
    await waitFor(() => expect(screen.queryByText('Saving PDF...')).toBeNull());
    expect(screen.queryByText('Download Failed')).toBeNull();
  });

  it('hands the choice to the download handler when it has nothing to produce', () => {
    const onDownload = vi.fn();
    renderDialog({ onDownload, workflowMetadata: hideChain });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(onDownload).toHaveBeenCalledWith(true);
  });
});
