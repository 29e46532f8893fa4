import { describe, expect, it } from 'vitest';
import { canGoToNext, canGoToPrevious, pageAtScrollPosition, parsePageInput, steppedPage } from './pageNavigation';
import { itemStart, layoutItems } from './virtualWindow';

describe('page-number box', () => {
  it.each([
    { text: '1', page: 1 },
    { text: ' 12 ', page: 12 },
    { text: '20', page: 20 },
    { text: '0', page: undefined },
    { text: '21', page: undefined },
    { text: '2.5', page: undefined },
    { text: '-1', page: undefined },
    { text: '3a', page: undefined },
    { text: '', page: undefined },
  ])('"$text" of 20 pages goes to $page', ({ text, page }) => {
    expect(parsePageInput(text, 20)).toBe(page);
  });
});

describe('previous and next', () => {
  it.each([
    { current: 1, count: 3, previous: undefined, next: 2 },
    { current: 2, count: 3, previous: 1, next: 3 },
    { current: 3, count: 3, previous: 2, next: undefined },
    { current: 1, count: 1, previous: undefined, next: undefined },
  ])('page $current of $count', ({ current, count, previous, next }) => {
    expect(steppedPage(current, count, -1)).toBe(previous);
    expect(steppedPage(current, count, 1)).toBe(next);
    expect(canGoToPrevious(current)).toBe(previous !== undefined);
    expect(canGoToNext(current, count)).toBe(next !== undefined);
  });
});

describe('current page from scrolling', () => {
  // Letter pages at scale 1: items 832 pixels tall, a 700-pixel visible area.
  const layout = layoutItems(5, 832, Array(5).fill(832));

  it.each([
    { scrollTop: 0, page: 1 },
    { scrollTop: 832 - 350 - 1, page: 1 },
    { scrollTop: 832 - 350, page: 2 },
    { scrollTop: itemStart(layout, 4), page: 5 },
  ])('scrolled to $scrollTop shows page $page', ({ scrollTop, page }) => {
    expect(pageAtScrollPosition(layout, scrollTop, 700)).toBe(page);
  });

  it('has no page in an empty list', () => {
    expect(pageAtScrollPosition(layoutItems(0, 832), 0, 700)).toBeUndefined();
  });
});
