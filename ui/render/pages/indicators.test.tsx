import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { LoadingIndicator, type LoadingIndicatorSize } from './LoadingIndicator';
import { PreviewPlaceholder } from './PreviewPlaceholder';

afterEach(cleanup);

describe('LoadingIndicator', () => {
  it.each<[LoadingIndicatorSize | undefined, string]>([
    ['sm', '16px'],
    [undefined, '24px'],
    ['lg', '32px'],
  ])('size %s draws a ring %s across', (size, across) => {
    render(<LoadingIndicator size={size} />);
    const ring = screen.getByTestId('loading-ring');
    expect([ring.style.width, ring.style.height]).toEqual([across, across]);
    expect(screen.queryByText('Progress')).toBeNull();
  });

  it.each([
    [42.6, '43%', '42.6%'],
    [150, '150%', '100%'],
    [-5, '-5%', '0%'],
  ])('progress %d reads %s with the bar at %s', (progress, label, bar) => {
    render(<LoadingIndicator message="Flattening pages" progress={progress} />);
    expect(screen.getByText('Flattening pages')).toBeTruthy();
    expect(screen.getByText('Progress')).toBeTruthy();
    expect(screen.getByText(label)).toBeTruthy();
    expect(screen.getByTestId('progress-bar').style.width).toBe(bar);
  });

  it('sits in a card over the window in overlay mode only', () => {
    const { rerender } = render(<LoadingIndicator />);
    expect(screen.queryByTestId('loading-overlay')).toBeNull();
    rerender(<LoadingIndicator overlay />);
    expect(screen.getByTestId('loading-overlay').className).toContain('fixed');
  });
});

describe('PreviewPlaceholder', () => {
  it('is a box of the given size with its label, "Loading..." by default', () => {
    const { container, rerender } = render(<PreviewPlaceholder width={120} height={160} />);
    const box = container.firstElementChild as HTMLElement;
    expect([box.style.width, box.style.height, box.textContent]).toEqual(['120px', '160px', 'Loading...']);
    rerender(<PreviewPlaceholder width={120} height={160} label="Wait..." />);
    expect(box.textContent).toBe('Wait...');
  });
});
