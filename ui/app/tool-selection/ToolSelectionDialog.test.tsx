import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ToolSelectionDialog } from './ToolSelectionDialog';

afterEach(cleanup);

describe('ToolSelectionDialog', () => {
  it('lists every tool in catalogue order and marks the current one', () => {
    render(<ToolSelectionDialog isOpen onClose={() => undefined} onToolSelected={() => undefined} currentToolId="crop" />);
    const names = screen.getAllByRole('button', { name: /^Select .* tool$/ }).map((button) => button.getAttribute('aria-label'));
    expect(names).toEqual([
      'Select Sign PDF tool',
      'Select Merge & Organize tool',
      'Select Split PDF tool',
      'Select Crop tool',
      'Select Hide Content tool',
      'Select Combine Pages tool',
      'Select Reorder Pages tool',
      'Select Compare PDF tool',
      'Select Rotate Pages tool',
      'Select Delete Pages tool',
      'Select Save Toner tool',
      'Select Add Text tool',
      'Select Straighten Pages tool',
      'Select Add Page Numbers tool',
      'Select Make Searchable tool',
    ]);
    expect(screen.getAllByText('Current')).toHaveLength(1);
    expect(screen.getByRole('button', { name: 'Select Crop tool' }).textContent).toContain('Current');
    expect(screen.queryByText('Download PDF')).toBeNull();
  });

  it('hands over the chosen identifier', () => {
    const onToolSelected = vi.fn();
    render(<ToolSelectionDialog isOpen onClose={() => undefined} onToolSelected={onToolSelected} />);
    fireEvent.click(screen.getByRole('button', { name: 'Select Straighten Pages tool' }));
    expect(onToolSelected).toHaveBeenCalledWith('deskew');
  });

  it('offers to skip the chain and download, then closes', () => {
    const onDownload = vi.fn();
    const onClose = vi.fn();
    render(<ToolSelectionDialog isOpen onClose={onClose} onToolSelected={() => undefined} onDownload={onDownload} />);
    fireEvent.click(screen.getByText('Skip workflow and download the current result'));
    expect(onDownload).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
