import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ProcessingConfig } from './processingConfig';
import { ProcessingConfigModal } from './ProcessingConfigModal';

afterEach(cleanup);

const config: ProcessingConfig = { tool: 'hide', effectRadius: 10, version: 1, areas: [] };

function renderModal(isOpen = true, current = config) {
  const onClose = vi.fn();
  const onLoadConfig = vi.fn();
  const view = render(<ProcessingConfigModal isOpen={isOpen} onClose={onClose} config={current} onLoadConfig={onLoadConfig} />);
  const rerender = (open: boolean, next = current) =>
    view.rerender(<ProcessingConfigModal isOpen={open} onClose={onClose} config={next} onLoadConfig={onLoadConfig} />);
  return { onClose, onLoadConfig, rerender };
}

const textBox = () => screen.getByLabelText('Processing configuration') as HTMLTextAreaElement;
const edit = (text: string) => fireEvent.change(textBox(), { target: { value: text } });
const update = () => fireEvent.click(screen.getByRole('button', { name: 'Update Processing Config' }));

describe('ProcessingConfigModal', () => {
  it('shows the configuration as two-space JSON', () => {
    renderModal();
    expect(screen.getByText('Processing Configuration')).toBeTruthy();
    expect(screen.getByText('View or edit the current processing configuration in JSON format.')).toBeTruthy();
    expect(textBox().value).toBe(JSON.stringify(config, null, 2));
    expect(textBox().getAttribute('spellcheck')).toBe('false');
  });

  it('loads an edited configuration into the tool and closes', () => {
    const { onClose, onLoadConfig } = renderModal();
    edit('{"tool": "hide", "effectRadius": 15}');
    update();
    expect(onLoadConfig).toHaveBeenCalledWith({ tool: 'hide', effectRadius: 15 });
    expect(onClose).toHaveBeenCalled();
  });

  it('keeps the dialog open with the error, and editing clears it', () => {
    const { onClose, onLoadConfig } = renderModal();
    edit('{"effectRadius": 15}');
    update();
    expect(screen.getByRole('alert').textContent).toBe('Missing tool identifier in config');
    expect(onLoadConfig).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    edit('{"tool": "hide"}');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('refills the text from the current configuration each time it opens', async () => {
    const { rerender } = renderModal();
    edit('scratch');
    update();
    rerender(false);
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    const changed = { ...config, effectRadius: 20 };
    rerender(true, changed);
    expect(((await screen.findByLabelText('Processing configuration')) as HTMLTextAreaElement).value).toBe(JSON.stringify(changed, null, 2));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('copies the text as it stands to the clipboard', async () => {
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    renderModal();
    edit('{"tool": "crop"}');
    fireEvent.click(screen.getByRole('button', { name: /Copy to Clipboard/ }));
    expect(writeText).toHaveBeenCalledWith('{"tool": "crop"}');
  });
});
