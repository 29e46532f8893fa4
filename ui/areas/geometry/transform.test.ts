import { describe, expect, it } from 'vitest';
import type { Handle } from './controls';
import { dragDelta, moveRect, resizeRect } from './transform';

const start = { x: 100, y: 100, width: 200, height: 100 };
const page = { width: 600, height: 800 };

describe('dragDelta', () => {
  it('turns display pixels into points with y upwards', () => {
    expect(dragDelta({ x: 10, y: 10 }, { x: 30, y: 50 }, 2)).toEqual({ dx: 10, dy: -20 });
  });
});

describe('moveRect', () => {
  it.each([
    { name: 'free move', dx: 50, dy: -30, rect: { x: 150, y: 70 } },
    { name: 'stops at the left and bottom edges', dx: -500, dy: -500, rect: { x: 0, y: 0 } },
    { name: 'stops at the right and top edges', dx: 1000, dy: 1000, rect: { x: 400, y: 700 } },
  ])('$name', ({ dx, dy, rect }) => {
    expect(moveRect(start, dx, dy, page)).toEqual({ ...rect, width: 200, height: 100 });
  });

  it('pins a region larger than the page to the left and bottom edges', () => {
    const huge = { x: 10, y: 10, width: 900, height: 1000 };
    expect(moveRect(huge, 40, 40, page)).toEqual({ x: 0, y: 0, width: 900, height: 1000 });
  });
});

describe('resizeRect, free', () => {
  const free = { lockAspectRatio: false, minSize: 10 };
  it.each([
    { handle: 'nw', dx: -10, dy: 20, rect: { x: 90, y: 100, width: 210, height: 120 } },
    { handle: 'ne', dx: 10, dy: 20, rect: { x: 100, y: 100, width: 210, height: 120 } },
    { handle: 'sw', dx: -10, dy: -20, rect: { x: 90, y: 80, width: 210, height: 120 } },
    { handle: 'se', dx: 10, dy: -20, rect: { x: 100, y: 80, width: 210, height: 120 } },
    { handle: 'n', dx: 99, dy: 20, rect: { x: 100, y: 100, width: 200, height: 120 } },
    { handle: 's', dx: 99, dy: -20, rect: { x: 100, y: 80, width: 200, height: 120 } },
    { handle: 'e', dx: 10, dy: 99, rect: { x: 100, y: 100, width: 210, height: 100 } },
    { handle: 'w', dx: -10, dy: 99, rect: { x: 90, y: 100, width: 210, height: 100 } },
    // Dragged past the opposite side: minimum size, the left or bottom edge back at its start.
    { handle: 'e', dx: -250, dy: 0, rect: { x: 100, y: 100, width: 10, height: 100 } },
    { handle: 'w', dx: 250, dy: 0, rect: { x: 100, y: 100, width: 10, height: 100 } },
    { handle: 'n', dx: 0, dy: -150, rect: { x: 100, y: 100, width: 200, height: 10 } },
    { handle: 's', dx: 0, dy: 150, rect: { x: 100, y: 100, width: 200, height: 10 } },
    { handle: 'nw', dx: 195, dy: -95, rect: { x: 100, y: 100, width: 10, height: 10 } },
    // Just above the minimum stays as dragged.
    { handle: 'e', dx: -189, dy: 0, rect: { x: 100, y: 100, width: 11, height: 100 } },
    // Not clamped to the page.
    { handle: 'se', dx: 1000, dy: -500, rect: { x: 100, y: -400, width: 1200, height: 600 } },
  ] as { handle: Handle; dx: number; dy: number; rect: object }[])('$handle by ($dx, $dy)', ({ handle, dx, dy, rect }) => {
    expect(resizeRect(start, handle, dx, dy, free)).toEqual(rect);
  });

  it('uses the given minimum size', () => {
    expect(resizeRect(start, 'e', -250, 0, { lockAspectRatio: false, minSize: 30 }).width).toBe(30);
  });
});

describe('resizeRect, aspect locked', () => {
  const locked = { lockAspectRatio: true, minSize: 10 };
  // Ratio 2: the top-left is (100, 200) in points.
  it.each([
    { handle: 'se', dx: 100, rect: { x: 100, y: 50, width: 300, height: 150 }, why: 'top-left stays' },
    { handle: 'sw', dx: -100, rect: { x: 0, y: 50, width: 300, height: 150 }, why: 'top-right stays' },
    { handle: 'ne', dx: 100, rect: { x: 100, y: 100, width: 300, height: 150 }, why: 'bottom-left stays' },
    { handle: 'nw', dx: -100, rect: { x: 0, y: 100, width: 300, height: 150 }, why: 'bottom-right stays' },
    { handle: 'se', dx: -150, rect: { x: 100, y: 175, width: 50, height: 25 }, why: 'shrinks keeping the ratio' },
    // Width stops at the minimum; height 5 is below it, so it takes the minimum and y its start.
    { handle: 'se', dx: -400, rect: { x: 100, y: 100, width: 10, height: 10 }, why: 'never below the minimum' },
    { handle: 'nw', dx: 400, rect: { x: 290, y: 100, width: 10, height: 10 }, why: 'never flips' },
  ] as { handle: Handle; dx: number; rect: object; why: string }[])('$handle by $dx: $why', ({ handle, dx, rect }) => {
    expect(resizeRect(start, handle, dx, 777, locked)).toEqual(rect);
  });

  it('leaves the region alone for edge handles, which do not exist while locked', () => {
    expect(resizeRect(start, 'e', 50, 0, locked)).toEqual(start);
  });

  it('resizes a region without area freely instead of dividing by zero', () => {
    const flat = { x: 0, y: 0, width: 0, height: 40 };
    const resized = resizeRect(flat, 'se', 30, -10, locked);
    expect(resized).toEqual({ x: 0, y: -10, width: 30, height: 50 });
  });
});
