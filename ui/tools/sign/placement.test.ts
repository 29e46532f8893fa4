import { describe, expect, it } from 'vitest';
import { recordFrame } from '../../areas/geometry/recordFrame';
import { placementAtTap, stampedPlacement } from './placement';

const LETTER = { width: 612, height: 792 };

describe('placing a signature', () => {
  it('stamps a signature of aspect 2 in the middle of a Letter page', () => {
    expect(stampedPlacement(0, { ...LETTER, rotation: 0 }, 2)).toMatchObject({ page: 0, x: 231, y: 358.5, width: 150, height: 75 });
  });

  it('stamps at (100, 100) while the page size is unknown', () => {
    expect(stampedPlacement(3, null, 2)).toMatchObject({ page: 3, x: 100, y: 100, width: 150, height: 75 });
  });

  it('centres a tapped signature on the tap', () => {
    const placed = placementAtTap(1, { ...LETTER, rotation: 0 }, { x: 300, y: 400 }, 21);
    expect(placed).toMatchObject({ page: 1, x: 225, width: 150 });
    expect(placed.height).toBeCloseTo(7.14, 2);
    expect(placed.y + placed.height / 2).toBeCloseTo(400);
  });

  // On a turned page the record is in unrotated space; what counts is the rectangle as seen.
  it.each([0, 90, 180, 270])('shows the drawing with its own proportions on a page turned %i degrees', (rotation) => {
    const page = { ...LETTER, rotation };
    const frame = recordFrame(page);

    const stamped = frame.toVisual(stampedPlacement(0, page, 2));
    expect(stamped.width).toBeCloseTo(150);
    expect(stamped.height).toBeCloseTo(75);
    expect(stamped.x + stamped.width / 2).toBeCloseTo(frame.visual.width / 2);
    expect(stamped.y + stamped.height / 2).toBeCloseTo(frame.visual.height / 2);

    // A tap 100 points from the displayed left edge and 200 above the displayed bottom.
    const tap = frame.pointToRecord(100, 200);
    const tapped = frame.toVisual(placementAtTap(0, page, tap, 3));
    expect(tapped.width).toBeCloseTo(150);
    expect(tapped.height).toBeCloseTo(50);
    expect(tapped.x + tapped.width / 2).toBeCloseTo(100);
    expect(tapped.y + tapped.height / 2).toBeCloseTo(200);
  });

  // Letter as seen: 612 x 792, or 792 x 612 turned; taps as seen. A 150 x 75 signature (aspect 2).
  it.each([
    { rotation: 0, tap: { x: 5, y: 5 }, shown: { x: 0, y: 0 } },
    { rotation: 0, tap: { x: 610, y: 790 }, shown: { x: 462, y: 717 } },
    { rotation: 0, tap: { x: 600, y: 400 }, shown: { x: 462, y: 362.5 } },
    { rotation: 90, tap: { x: 5, y: 5 }, shown: { x: 0, y: 0 } },
    { rotation: 90, tap: { x: 790, y: 300 }, shown: { x: 642, y: 262.5 } },
    { rotation: 270, tap: { x: 400, y: 610 }, shown: { x: 325, y: 537 } },
  ])('keeps the whole signature on a page turned $rotation° when tapped at $tap', ({ rotation, tap, shown }) => {
    const page = { ...LETTER, rotation };
    const frame = recordFrame(page);
    const tapped = frame.toRecord({ ...tap, width: 0, height: 0 });
    const seen = frame.toVisual(placementAtTap(0, page, tapped, 2));
    expect(seen.x).toBeCloseTo(shown.x);
    expect(seen.y).toBeCloseTo(shown.y);
    expect(seen.x + seen.width).toBeLessThanOrEqual(frame.visual.width + 1e-9);
    expect(seen.y + seen.height).toBeLessThanOrEqual(frame.visual.height + 1e-9);
  });

  it('keeps the record in unrotated space, width and height exchanged for a quarter turn', () => {
    expect(stampedPlacement(0, { ...LETTER, rotation: 90 }, 2)).toMatchObject({ x: 268.5, y: 321, width: 75, height: 150 });
  });

  it('gives every placement its own id', () => {
    expect(stampedPlacement(0, null, 2).id).not.toBe(stampedPlacement(0, null, 2).id);
  });
});
