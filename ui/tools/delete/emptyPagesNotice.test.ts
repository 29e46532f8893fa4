import { describe, expect, it } from 'vitest';
import { emptyPagesNotice } from './emptyPagesNotice';

describe('the notice after "Find Empty Pages"', () => {
  it.each([
    [[], 0.5, 'No empty pages detected at 0.5% sensitivity.'],
    [[4], 1, 'Marked 1 empty page for deletion: page 4.'],
    [[5, 2], 1, 'Marked 2 empty pages for deletion: pages 2 and 5.'],
    [[7, 2, 5], 1, 'Marked 3 empty pages for deletion: pages 2, 5 and 7.'],
  ])('for %j', (pages, sensitivity, expected) => {
    expect(emptyPagesNotice(pages, sensitivity)).toBe(expected);
  });
});
