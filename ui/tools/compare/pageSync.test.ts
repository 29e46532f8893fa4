import { describe, expect, it } from 'vitest';
import { clampPage, requestPage, type SyncContext } from './pageSync';

const threeAndFive: SyncContext = { keepInSync: true, basePageCount: 3, comparePageCount: 5, hasBase: true, hasCompare: true };

describe('compare page synchronisation', () => {
  it('rounds and bounds requested pages', () => {
    expect(clampPage(2.6, 5)).toBe(3);
    expect(clampPage(-4, 5)).toBe(1);
    expect(clampPage(9, 5)).toBe(5);
    expect(clampPage(9, 0)).toBe(9);
  });

  it('moves the other side along, within its own page count', () => {
    // "Next" on the new side's page 3 shows its page 4; the original stays on its last page, 3.
    expect(requestPage({ base: 3, compare: 3 }, 'compare', 4, threeAndFive)).toEqual({ base: 3, compare: 4 });
    // A jump to the new side's page 5 brings the original to 3, which then brings the new side to 3.
    const jumped = requestPage({ base: 1, compare: 1 }, 'compare', 5, threeAndFive);
    expect(jumped).toEqual({ base: 3, compare: 5 });
    expect(requestPage(jumped, 'base', jumped.base, threeAndFive)).toEqual({ base: 3, compare: 3 });
  });

  it('leaves the other side alone with sync off or without its document', () => {
    expect(requestPage({ base: 1, compare: 1 }, 'base', 2, { ...threeAndFive, keepInSync: false })).toEqual({ base: 2, compare: 1 });
    expect(requestPage({ base: 1, compare: 1 }, 'base', 2, { ...threeAndFive, hasCompare: false })).toEqual({ base: 2, compare: 1 });
  });
});
