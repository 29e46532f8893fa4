import { vi } from 'vitest';

/**
 * jsdom lays nothing out: every element reports the given client size, and a scroll height
 * read from the `data-total-height` the virtual list publishes.
 */
export function stubLayout(width: number, height: number) {
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(width);
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(height);
  vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return Number(this.dataset.totalHeight ?? 0);
  });
}
