import { describe, expect, it } from 'vitest';
import { deleteButtonRect, deleteCrossLines, handlePoint, handleSquares, hitHandle } from './controls';

const region = { x: 100, y: 50, width: 200, height: 100 };

describe('region controls', () => {
  it('places the delete button and its cross', () => {
    const button = deleteButtonRect(region);
    expect(button).toEqual({ x: 272, y: 54, width: 24, height: 24 });
    expect(deleteCrossLines(button)).toEqual([
      [{ x: 278, y: 60 }, { x: 290, y: 72 }],
      [{ x: 290, y: 60 }, { x: 278, y: 72 }],
    ]);
  });

  it.each([
    { handle: 'nw', point: { x: 100, y: 50 } },
    { handle: 'ne', point: { x: 300, y: 50 } },
    { handle: 'sw', point: { x: 100, y: 150 } },
    { handle: 'se', point: { x: 300, y: 150 } },
    { handle: 'n', point: { x: 200, y: 50 } },
    { handle: 's', point: { x: 200, y: 150 } },
    { handle: 'e', point: { x: 300, y: 100 } },
    { handle: 'w', point: { x: 100, y: 100 } },
  ] as const)('puts $handle on its corner or edge midpoint', ({ handle, point }) => {
    expect(handlePoint(region, handle)).toEqual(point);
    expect(hitHandle(region, point, false)).toBe(handle);
  });

  it.each([
    { point: { x: 314, y: 164 }, lock: false, hit: 'se', why: '14 pixels away on both axes' },
    { point: { x: 315, y: 150 }, lock: false, hit: undefined, why: '15 pixels away' },
    { point: { x: 200, y: 40 }, lock: false, hit: 'n', why: 'near an edge midpoint' },
    { point: { x: 200, y: 40 }, lock: true, hit: undefined, why: 'edge handles are off with the ratio locked' },
    { point: { x: 290, y: 150 }, lock: true, hit: 'se', why: 'corners still work with the ratio locked' },
  ])('$why', ({ point, lock, hit }) => {
    expect(hitHandle(region, point, lock)).toBe(hit);
  });

  it('tests corners before edges on a region too small to tell them apart', () => {
    const tiny = { x: 0, y: 0, width: 10, height: 10 };
    expect(hitHandle(tiny, { x: 5, y: 5 }, false)).toBe('nw');
    expect(hitHandle(tiny, { x: 12, y: 12 }, false)).toBe('nw');
    expect(hitHandle(tiny, { x: 20, y: 20 }, false)).toBe('se');
  });

  it('draws eight handles, or four with the ratio locked', () => {
    expect(handleSquares(region, false)).toHaveLength(8);
    expect(handleSquares(region, true)).toEqual([
      { x: 96, y: 46, width: 8, height: 8 },
      { x: 296, y: 46, width: 8, height: 8 },
      { x: 96, y: 146, width: 8, height: 8 },
      { x: 296, y: 146, width: 8, height: 8 },
    ]);
  });
});
