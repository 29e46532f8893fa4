import { describe, expect, it } from 'vitest';
import { canGoToNext, canGoToPrevious, parsePageInput, steppedPage } from './pageNavigation';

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
