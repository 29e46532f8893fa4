import { describe, expect, it } from 'vitest';

import { formatPageRanges, parsePageRanges } from './pageRanges';

describe('parsePageRanges', () => {
  it.each([
    ['7', [7]],
    ['1-3, 7, 10-z', [1, 2, 3, 7, 10, 11, 12]],
    [' 1 - 3 ,7 ', [1, 2, 3, 7]],
    ['Z', [12]],
    ['r1', [12]],
    ['r2-z', [11, 12]],
    ['3-1', [3, 2, 1]],
    ['2,2', [2, 2]],
    ['5,', [5]],
  ])('reads %j as the engine does', (text, pages) => {
    expect(parsePageRanges(text, 12)).toEqual({ pages });
  });

  it.each([
    ['', 'No pages given'],
    ['x', 'Invalid page range: "x". Use page numbers and ranges such as 1-3, 7, 10-z'],
    ['1-', 'Invalid page range: "1-". Use page numbers and ranges such as 1-3, 7, 10-z'],
    ['1-2-3', 'Invalid page range: "1-2-3". Use page numbers and ranges such as 1-3, 7, 10-z'],
    ['2.5', 'Invalid page range: "2.5". Use page numbers and ranges such as 1-3, 7, 10-z'],
    ['30', 'Invalid page number: 30. Document has 20 pages.'],
    ['0', 'Invalid page number: 0. Document has 20 pages.'],
    ['1-3, 15-25', 'Invalid page range: 15-25. Document has 20 pages.'],
    ['r21', 'Invalid page number: r21. Document has 20 pages.'],
  ])('refuses %j naming it', (text, error) => {
    expect(parsePageRanges(text, 20)).toEqual({ error });
  });
});

describe('formatPageRanges', () => {
  it.each([
    [[], ''],
    [[4], '4'],
    [[7, 1, 2, 3, 2], '1-3, 7'],
    [[1, 3, 5, 6], '1, 3, 5-6'],
  ])('writes %j as %j, which reads back as the same pages', (pages, text) => {
    expect(formatPageRanges(pages)).toBe(text);
    if (text !== '') expect(parsePageRanges(text, 10).pages).toEqual([...new Set(pages)].sort((a, b) => a - b));
  });
});
