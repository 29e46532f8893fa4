import { afterEach, describe, expect, it } from 'vitest';
import { usePageOrderStore } from '../../app/state';
import { progressPercent, statusTone } from './autoDetectStatus';
import { canMove, identityOrder, movePage, positionCaption, reversedOrder, swappedOddAndEven } from './pageOrder';

describe('moving pages', () => {
  it('swaps with the neighbour and shows the place the page moved to', () => {
    expect(movePage([0, 1, 2, 3], 1, 'down')).toEqual({ order: [0, 2, 1, 3], shownPosition: 3 });
    expect(movePage([0, 1, 2, 3], 1, 'up')).toEqual({ order: [1, 0, 2, 3], shownPosition: 1 });
  });

  it('offers no move up from the first place nor down from the last', () => {
    const order = identityOrder(3);
    expect([canMove(order, 0, 'up'), canMove(order, 2, 'down'), canMove(order, 0, 'down')]).toEqual([false, false, true]);
    expect(movePage(order, 0, 'up')).toBeNull();
    expect(movePage(order, 2, 'down')).toBeNull();
  });

  it('names a moved page with its own number, and plainly again once moved back', () => {
    const there = movePage(identityOrder(3), 0, 'down')!;
    expect(positionCaption(2, there.order[1] + 1)).toEqual({ text: 'Page: 2 (was 1)', moved: true });
    const back = movePage(there.order, 1, 'up')!;
    expect(positionCaption(1, back.order[0] + 1)).toEqual({ text: 'Page 1', moved: false });
  });
});

describe('page-order store', () => {
  afterEach(() => usePageOrderStore.getState().reset());

  it('keeps an arrangement when the same file comes back and starts anew for another', () => {
    const store = usePageOrderStore.getState();
    store.initializeSession('a.pdf-10-1', [0, 1, 2]);
    store.setPageOrder([2, 0, 1]);
    store.initializeSession('a.pdf-10-1', [0, 1, 2]);
    expect(usePageOrderStore.getState().pageOrder).toEqual([2, 0, 1]);
    store.initializeSession('b.pdf-20-1', [0, 1]);
    expect(usePageOrderStore.getState()).toMatchObject({ pageOrder: [0, 1], currentFileId: 'b.pdf-20-1' });
  });
});

describe('scan status', () => {
  it('is red for a failure, green once reordered, blue otherwise', () => {
    expect(statusTone('Failed to detect page numbers. Please try again.')).toBe('failure');
    expect(statusTone('✓ Pages reordered successfully!')).toBe('success');
    expect(statusTone('Pages are already in correct order!')).toBe('info');
    expect(statusTone('Scanning page 2 of 6...')).toBe('info');
  });

  it('shows progress as a whole percentage', () => {
    expect([progressPercent(1, 3), progressPercent(2, 3), progressPercent(0, 0)]).toEqual([33, 67, 0]);
  });
});

describe('whole-document arrangements', () => {
  it.each([
    [[0, 1, 2, 3], [3, 2, 1, 0], [1, 0, 3, 2]],
    [[0, 1, 2, 3, 4], [4, 3, 2, 1, 0], [1, 0, 3, 2, 4]],
    [[2, 0, 1], [1, 0, 2], [0, 2, 1]],
    [[0], [0], [0]],
  ])('%j reversed is %j and swapped pairwise is %j', (order, reversed, swapped) => {
    expect(reversedOrder(order)).toEqual(reversed);
    expect(swappedOddAndEven(order)).toEqual(swapped);
    expect(swappedOddAndEven(swappedOddAndEven(order))).toEqual(order);
  });
});
