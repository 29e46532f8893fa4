import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ActionBar, type ActionBarProps } from './ActionBar';

afterEach(cleanup);

const noop = () => undefined;

describe('ActionBar', () => {
  it.each<[string, Partial<ActionBarProps>, string, boolean, boolean]>([
    ['idle', {}, 'Apply & Proceed', true, true],
    ['idle with tool labels', { applyLabel: 'Apply and proceed', downloadLabel: 'Save' }, 'Apply and proceed', true, true],
    ['processing without progress yet', { isProcessing: true }, 'Processing', false, false],
    ['processing at 42.6%', { isProcessing: true, processingProgress: 42.6 }, 'Processing 43%', false, false],
    ['processing with progress hidden', { isProcessing: true, processingProgress: 50, showProgress: false }, 'Apply & Proceed', false, false],
    ['apply disabled by the tool', { applyDisabled: true }, 'Apply & Proceed', false, true],
    ['download disabled by the tool', { downloadDisabled: true }, 'Apply & Proceed', true, false],
  ])('%s', (_case, props, applyText, applyEnabled, downloadEnabled) => {
    render(<ActionBar onApply={noop} onDownload={noop} isProcessing={false} {...props} />);
    const [apply, download] = screen.getAllByRole('button') as HTMLButtonElement[];
    expect(apply.textContent).toBe(applyText);
    expect(download.textContent).toBe(props.downloadLabel ?? 'Download');
    expect(apply.disabled).toBe(!applyEnabled);
    expect(download.disabled).toBe(!downloadEnabled);
  });
});
