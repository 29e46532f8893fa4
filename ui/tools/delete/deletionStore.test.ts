import { beforeEach, describe, expect, it } from 'vitest';
import { pagesToKeep, useDeletionStore } from './deletionStore';
import { clampSensitivity } from './sensitivity';

const store = () => useDeletionStore.getState();
const marks = () => [...store().deletedPages].sort((a, b) => a - b);

describe('deletion store', () => {
  beforeEach(() => store().reset());

  it('toggles, selects all, adds found pages to the marks and clears', () => {
    store().togglePageDeletion(3);
    store().togglePageDeletion(1);
    store().togglePageDeletion(3);
    expect(marks()).toEqual([1]);
    store().markPages([2, 1, 4]);
    expect(marks()).toEqual([1, 2, 4]);
    store().selectAll(5);
    expect(marks()).toEqual([1, 2, 3, 4, 5]);
    store().clearSelection();
    expect(marks()).toEqual([]);
  });

  it('keeps the marks for the same file and drops them for another', () => {
    store().initializeSession('a.pdf-10-1');
    store().togglePageDeletion(2);
    store().initializeSession('a.pdf-10-1');
    expect(marks()).toEqual([2]);
    store().initializeSession('b.pdf-10-1');
    expect(marks()).toEqual([]);
    expect(store().currentFileId).toBe('b.pdf-10-1');
    store().reset();
    expect(store().currentFileId).toBeNull();
  });

  it('keeps the unmarked pages in document order', () => {
    expect(pagesToKeep(5, new Set([4, 2]))).toEqual([1, 3, 5]);
    expect(pagesToKeep(2, new Set([1, 2]))).toEqual([]);
  });
});

describe('sensitivity', () => {
  it('stays on the 0.1 grid between 0.1 and 5', () => {
    expect([0.30000000000000004, 0, 7, 2.449, Number.NaN].map(clampSensitivity)).toEqual([0.3, 0.1, 5, 2.4, 1]);
  });
});
