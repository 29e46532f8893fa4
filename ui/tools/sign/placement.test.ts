import { describe, expect, it } from 'vitest';
import { placementAtTap, stampedPlacement } from './placement';

describe('placing a signature', () => {
  it('stamps a signature of aspect 2 in the middle of a Letter page', () => {
    expect(stampedPlacement(0, { width: 612, height: 792 }, 2)).toMatchObject({ page: 0, x: 231, y: 358.5, width: 150, height: 75 });
  });

  it('stamps at (100, 100) while the page size is unknown', () => {
    expect(stampedPlacement(3, null, 2)).toMatchObject({ page: 3, x: 100, y: 100, width: 150, height: 75 });
  });

  it('centres a tapped signature on the tap', () => {
    expect(placementAtTap(1, { x: 300, y: 400 }, 21)).toMatchObject({ page: 1, x: 225, width: 150 });
    const placed = placementAtTap(1, { x: 300, y: 400 }, 21);
    expect(placed.height).toBeCloseTo(7.14, 2);
    expect(placed.y + placed.height / 2).toBeCloseTo(400);
  });

  it('gives every placement its own id', () => {
    expect(stampedPlacement(0, null, 2).id).not.toBe(stampedPlacement(0, null, 2).id);
  });
});
