import { describe, expect, it } from 'vitest';
import { pageInProgress, pageMark, pagesToRead } from './ocrSettings';

describe('Make Searchable settings', () => {
  it.each([
    [true, 'has text'],
    [false, 'scanned'],
    [undefined, null],
  ] as const)('marks a page whose text is %s', (hasText, mark) => {
    expect(pageMark(hasText)).toBe(mark);
  });

  it.each([
    [0, 4, 1],
    [24, 4, 1],
    [25, 4, 2],
    [75, 4, 4],
    [100, 4, 4],
    [50, 0, 0],
    [-5, 3, 1],
  ])('at %i%% of %i pages reads page %i', (progress, count, page) => {
    expect(pageInProgress(progress, count)).toBe(page);
  });

  it('reads the scans, or every page when forced', () => {
    expect(pagesToRead([true, false, false], false)).toBe(2);
    expect(pagesToRead([true, false, false], true)).toBe(3);
  });
});
