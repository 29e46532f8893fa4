import { describe, expect, it } from 'vitest';
import { normaliseTurn, pagesOf, selectionAfterClick, turnsToSave } from './pageTurns';

describe('page turns', () => {
  it.each([
    [90, 90],
    [-90, 270],
    [360, 0],
    [450, 90],
    [-270, 90],
  ])('keeps %i as %i', (angle, expected) => {
    expect(normaliseTurn(angle)).toBe(expected);
  });

  it.each([
    ['all', [1, 2, 3, 4, 5]],
    ['odd', [1, 3, 5]],
    ['even', [2, 4]],
  ] as const)('names the %s pages', (set, expected) => {
    expect(pagesOf(set, 5)).toEqual(expected);
  });

  it.each([
    ['a click selects only the page', [1, 2], 2, 5, { range: false, toggle: false }, [5]],
    ['Ctrl adds a page', [1], 1, 4, { range: false, toggle: true }, [1, 4]],
    ['Ctrl takes a selected page away', [1, 4], 1, 4, { range: false, toggle: true }, [1]],
    ['Shift selects from the last click, backwards too', [6], 6, 3, { range: true, toggle: false }, [3, 4, 5, 6]],
    ['Shift with Ctrl keeps the others', [1], 3, 5, { range: true, toggle: true }, [1, 3, 4, 5]],
    ['Shift without a last click is a click', [], null, 2, { range: true, toggle: false }, [2]],
  ] as const)('%s', (_name, selected, anchor, page, modifiers, expected) => {
    const next = selectionAfterClick(new Set(selected), anchor, page, modifiers);
    expect([...next].sort((a, b) => a - b)).toEqual(expected);
  });

  it('saves only the pages turned by something, in page order', () => {
    expect(turnsToSave({ 3: 270, 1: 90, 2: 0, 4: 360 })).toEqual([
      { page: 1, angle: 90 },
      { page: 3, angle: 270 },
    ]);
  });
});
