import { describe, expect, it } from 'vitest';
import { recordFrame } from './recordFrame';

describe('recordFrame', () => {
  // The point 10 points right of the displayed left edge and 20 above the displayed bottom edge
  // of a 600 x 800 page.
  it.each([
    { rotation: 0, visual: { width: 600, height: 800 }, point: { x: 10, y: 20 } },
    { rotation: 90, visual: { width: 800, height: 600 }, point: { x: 580, y: 10 } },
    { rotation: 180, visual: { width: 600, height: 800 }, point: { x: 590, y: 780 } },
    { rotation: 270, visual: { width: 800, height: 600 }, point: { x: 20, y: 790 } },
    { rotation: -90, visual: { width: 800, height: 600 }, point: { x: 20, y: 790 } },
  ])('at $rotation° maps points and rectangles both ways', ({ rotation, visual, point }) => {
    const frame = recordFrame({ width: 600, height: 800, rotation });
    expect(frame.visual).toEqual(visual);
    expect(frame.pointToRecord(10, 20)).toEqual(point);
    const seen = { x: 10, y: 20, width: 30, height: 40 };
    expect(frame.toVisual(frame.toRecord(seen))).toEqual(seen);
  });
});
