import { describe, expect, it } from 'vitest';
import { createHideSearchStore } from './searchStore';
import { areasOfMatch, regexProblem, termOf, type TextMatch } from './textSearch';

describe('regexProblem', () => {
  it.each([
    ['J[a-z]+ D[a-z]+', null],
    ['', null],
    ['(Jane', 'Invalid regular expression: Unterminated group'],
    ['[abc', 'Invalid regular expression: Unterminated character class'],
    ['a**', 'Invalid regular expression: Nothing to repeat'],
    ['(?<=Mr )Doe', 'Look-behind (?<= or (?<! is not supported'],
    ['(?<name>Doe)', 'Named groups (?<name> are not supported'],
  ])('%s', (expression, problem) => {
    expect(regexProblem(expression)).toBe(problem);
  });
});

describe('termOf', () => {
  it.each([
    ['words', 'Jane Doe', true, { mode: 'words', text: 'Jane Doe', wholeWords: true }],
    ['words', '   ', false, null],
    ['regex', 'J.ne', false, { mode: 'regex', text: 'J.ne' }],
    ['regex', '(J', false, null],
    ['pattern', '', false, { mode: 'pattern', text: 'card' }],
  ] as const)('%s "%s"', (mode, text, wholeWords, term) => {
    expect(termOf(mode, text, 'card', wholeWords)).toEqual(term);
  });
});

const match = (page: number, lines: number): TextMatch => ({
  page,
  text: 'Jane Doe',
  before: '',
  after: '',
  box: { x: 1, y: 2, width: 3, height: 4 },
  boxes: Array.from({ length: lines }, (_, line) => ({ x: 10 * line, y: 700 - 20 * line, width: 30, height: 12 })),
});

describe('the search store', () => {
  it('proposes each match with area ids unique across searches, and decides all only what is still proposed', () => {
    const store = createHideSearchStore();
    store.getState().startFile('a.pdf');
    const term = { mode: 'words' as const, text: 'jane doe' };
    store.getState().setFound(term, [match(1, 1), match(2, 2)]);
    const first = store.getState().found.flatMap(({ areaIds }) => areaIds);
    expect(first).toEqual(['match-1-0-0', 'match-1-1-0', 'match-1-1-1']);
    store.getState().decide(0, 'rejected');
    store.getState().decideAll('accepted');
    expect(store.getState().found.map(({ decision }) => decision)).toEqual(['rejected', 'accepted']);

    store.getState().setFound(term, [match(1, 1)]);
    expect(store.getState().found[0].areaIds).toEqual(['match-2-0-0']);
    expect(store.getState().searchedTerms).toEqual([term]);  // the same term once
    store.getState().setRemoveHiddenData(false);
    store.getState().startFile('a.pdf');
    expect(store.getState().removeHiddenData).toBe(false);
    store.getState().startFile('b.pdf');
    expect(store.getState()).toMatchObject({ found: [], searchedTerms: [], removeHiddenData: true, searchCount: 0 });
  });

  it('turns a match into one area per line it lies on, on its 0-based page', () => {
    const areas = areasOfMatch(match(3, 2), ['a', 'b'], {
      method: 'cutout', radius: 10, showBorder: false, factor: 0.9, balance: 0.5, drawOutline: true, retainColors: false,
      fill: 'black', text: '', fontSize: 24, clearBackground: true,
    });
    expect(areas.map(({ id, page, x, y, width, height, fill }) => ({ id, page, x, y, width, height, fill }))).toEqual([
      { id: 'a', page: 2, x: 0, y: 700, width: 30, height: 12, fill: 'black' },
      { id: 'b', page: 2, x: 10, y: 680, width: 30, height: 12, fill: 'black' },
    ]);
  });
});
