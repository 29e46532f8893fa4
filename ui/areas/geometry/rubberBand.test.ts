import { describe, expect, it } from 'vitest';
import { rectFromRubberBand, rubberBandRect } from './rubberBand';

describe('rubber band', () => {
  it('spans the press and the pointer whichever way it was dragged', () => {
    const band = { x: 10, y: 20, width: 40, height: 30 };
    expect(rubberBandRect({ x: 10, y: 20 }, { x: 50, y: 50 })).toEqual(band);
    expect(rubberBandRect({ x: 50, y: 50 }, { x: 10, y: 20 })).toEqual(band);
    expect(rubberBandRect({ x: 10, y: 50 }, { x: 50, y: 20 })).toEqual(band);
  });

  it.each([
    { band: { x: 100, y: 200, width: 9, height: 50 }, rect: undefined, why: 'too narrow' },
    { band: { x: 100, y: 200, width: 50, height: 9.5 }, rect: undefined, why: 'too low' },
    { band: { x: 100, y: 200, width: 0, height: 0 }, rect: undefined, why: 'a click' },
    { band: { x: 100, y: 200, width: 10, height: 10 }, rect: { x: 50, y: 295, width: 5, height: 5 }, why: 'exactly the minimum' },
    { band: { x: 100, y: 200, width: 60, height: 40 }, rect: { x: 50, y: 280, width: 30, height: 20 }, why: 'a drag' },
  ])('$why', ({ band, rect }) => {
    // Scale 2 on a page 400 points high: the minimum is in display pixels, not points.
    expect(rectFromRubberBand(band, 2, 400, 10)).toEqual(rect);
  });
});
