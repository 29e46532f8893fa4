import { cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ToolLandingPage } from './ToolLandingPage';

afterEach(cleanup);

const noop = () => undefined;

describe('ToolLandingPage', () => {
  it('shows the landing content of a tool found through its identifier', () => {
    render(<ToolLandingPage toolId="deskew" onFileSelect={noop} isProcessing={false} error="Broken file" onErrorDismiss={noop} />);
    expect(screen.getByText('Automatically fix crooked or skewed pages from scans. Align your document for better readability.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Upload PDF file' })).toBeTruthy();
    const alert = screen.getByRole('alert');
    expect(within(alert).getByText('Error')).toBeTruthy();
    expect(within(alert).getByText('Broken file')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'How to Straighten PDF Pages' })).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Common Use Cases' })).toBeTruthy();
  });

  it('draws benefit icons by name and the shield for names it does not know', () => {
    // Merge's benefits name "shield-check", "bolt", "plus-circle" and "bars-3".
    const { container } = render(<ToolLandingPage toolId="merge-documents" onFileSelect={noop} isProcessing={false} />);
    const icons = Array.from(container.querySelectorAll('section[aria-labelledby="landing-benefits"] svg'));
    expect(icons.map((icon) => icon.getAttribute('data-icon'))).toEqual(['shield-check', 'bolt', 'shield-check', 'shield-check']);
  });

  it('shows only the upload area and the error for a tool without landing content', () => {
    const { container } = render(
      <ToolLandingPage toolId="no-such-tool" onFileSelect={noop} isProcessing={false} error="Broken file" onErrorDismiss={noop} />,
    );
    expect(screen.getByRole('button', { name: 'Upload PDF file' })).toBeTruthy();
    expect(screen.getByText('Broken file')).toBeTruthy();
    expect(container.querySelectorAll('section')).toHaveLength(0);
  });
});
