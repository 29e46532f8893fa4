import { describe, expect, it } from 'vitest';
import type { DiffLine, PageResult } from './compareTypes';
import { listedResults, listingSections, similarityText, visibleLines } from './listing';

const box = { x: 0, y: 0, width: 0.1, height: 0.02 };

function line(type: DiffLine['type'], changed = type !== 'context'): DiffLine {
  return { type, text: type, segments: [], bbox: box, pageNumber: 1, changed };
}

function page(pageNumber: number, overrides: Partial<PageResult> = {}): PageResult {
  return {
    pageNumber,
    status: 'modified',
    similarity: 0.5,
    diffBlocks: { baseBlocks: [], compareBlocks: [] },
    diffLines: [line('removed'), line('added')],
    diffPending: false,
    ...overrides,
  };
}

describe('compare listing', () => {
  it('lists pages that differ, and matching pages only when their difference marks a word', () => {
    const marked = { text: 'x', normalizedText: 'x', bbox: box, pageNumber: 3, diffType: 'changed' as const };
    const results = [
      page(1, { status: 'match', diffBlocks: null, diffLines: [] }),
      page(2),
      page(3, { status: 'match', diffBlocks: { baseBlocks: [marked], compareBlocks: [] } }),
      page(4, { status: 'added' }),
    ];
    expect(listedResults(results, true).map((result) => result.pageNumber)).toEqual([2, 3, 4]);
    expect(listedResults(results, false).map((result) => result.pageNumber)).toEqual([1]);
  });

  it('cuts 60 short pages into sections of 25, 25 and 10', () => {
    const results = Array.from({ length: 60 }, (_, index) => page(index + 1));
    expect(listingSections(results, true).map((section) => section.length)).toEqual([25, 25, 10]);
  });

  it('starts a new section when the lines would pass 1,000, pending pages weighing 10', () => {
    const long = Array.from({ length: 600 }, () => line('added'));
    const results = [page(1, { diffLines: long }), page(2, { diffLines: long }), page(3, { diffPending: true, diffLines: [] })];
    expect(listingSections(results, true).map((section) => section.map((card) => card.result.pageNumber))).toEqual([
      [1],
      [2, 3],
    ]);
  });

  it('cuts a whole-document result of 2,500 lines into cards of 1,000, 1,000 and 500 lines', () => {
    const whole = page(1, { diffLines: Array.from({ length: 2500 }, () => line('added')) });
    const sections = listingSections([whole], false);
    expect(sections.map((section) => section[0].lines.length)).toEqual([1000, 1000, 500]);
    expect(sections.every((section) => section[0].result === whole)).toBe(true);
  });

  it('keeps only changed lines with the filter on', () => {
    const lines = [line('context'), line('removed'), line('context', true), line('added')];
    expect(visibleLines(lines, true).map((item) => item.type)).toEqual(['removed', 'context', 'added']);
    expect(visibleLines(lines, false)).toHaveLength(4);
    expect(similarityText(0.876)).toBe('Similarity 88%');
  });
});
