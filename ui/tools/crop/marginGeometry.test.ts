import { describe, expect, it } from 'vitest';
import {
  clientToPagePoint,
  CoordinateConversionError,
  dragMargin,
  marginDisplaySize,
  nudgeMargin,
  marginLinePositions,
  measurementPlacement,
  scaleFactors,
} from './marginGeometry';
import { formatLength } from './units';

const visual = { width: 600, height: 800 };
const bounds = { left: 20, top: 20, right: 20, bottom: 20 };

describe('margin lines', () => {
  it('sit at the margins scaled to the display', () => {
    const display = { width: 300, height: 400 };
    const factors = scaleFactors(display, visual);
    expect(factors).toEqual({ sx: 0.5, sy: 0.5 });
    expect(marginLinePositions({ left: 10, top: 20, right: 30, bottom: 40 }, display, factors)).toEqual({
      left: 5,
      right: 285,
      top: 10,
      bottom: 380,
    });
  });

  it('measures a margin of 50 display pixels outside the page and a wider one inside', () => {
    const factors = { sx: 0.5, sy: 0.5 };
    expect(measurementPlacement(marginDisplaySize({ ...bounds, top: 100 }, 'top', factors))).toBe('outside');
    expect(measurementPlacement(marginDisplaySize({ ...bounds, left: 102 }, 'left', factors))).toBe('inside');
  });
});

describe('dragging a margin', () => {
  it.each([
    { edge: 'left' as const, point: { x: 120, y: 0 }, expected: { left: 120 } },
    { edge: 'right' as const, point: { x: 450, y: 0 }, expected: { right: 150 } },
    { edge: 'top' as const, point: { x: 0, y: 75 }, expected: { top: 75 } },
    { edge: 'bottom' as const, point: { x: 0, y: 700 }, expected: { bottom: 100 } },
    { edge: 'left' as const, point: { x: -30, y: 0 }, expected: { left: 0 } },
    { edge: 'bottom' as const, point: { x: 0, y: 900 }, expected: { bottom: 0 } },
  ])('$edge to $point', ({ edge, point, expected }) => {
    expect(dragMargin(bounds, edge, point, visual)).toEqual({ ...bounds, ...expected });
  });

  it.each([
    { edge: 'left' as const, point: { x: 599, y: 0 }, expected: { left: 560 } },
    { edge: 'right' as const, point: { x: 1, y: 0 }, expected: { right: 560 } },
    { edge: 'top' as const, point: { x: 0, y: 799 }, expected: { top: 760 } },
    { edge: 'bottom' as const, point: { x: 0, y: 1 }, expected: { bottom: 760 } },
  ])('$edge stops 20 points before the opposite margin', ({ edge, point, expected }) => {
    const moved = dragMargin(bounds, edge, point, visual);
    expect(moved).toEqual({ ...bounds, ...expected });
    expect(visual.width - moved.left - moved.right).toBeGreaterThanOrEqual(20);
    expect(visual.height - moved.top - moved.bottom).toBeGreaterThanOrEqual(20);
  });
});

describe('margins moved by arrow keys', () => {
  it.each([
    { edge: 'left' as const, dx: 1, dy: 0, expected: { left: 21 } },
    { edge: 'left' as const, dx: -10, dy: 0, expected: { left: 10 } },
    { edge: 'right' as const, dx: 10, dy: 0, expected: { right: 10 } },
    { edge: 'right' as const, dx: -1, dy: 0, expected: { right: 21 } },
    { edge: 'top' as const, dx: 0, dy: -10, expected: { top: 30 } },
    { edge: 'bottom' as const, dx: 0, dy: 1, expected: { bottom: 21 } },
    // Across the line nothing moves; past the edge the margin stops at 0.
    { edge: 'top' as const, dx: 10, dy: 0, expected: {} },
    { edge: 'left' as const, dx: -30, dy: 0, expected: { left: 0 } },
  ])('$edge by ($dx, $dy)', ({ edge, dx, dy, expected }) => {
    expect(nudgeMargin(bounds, edge, dx, dy, visual)).toEqual({ ...bounds, ...expected });
  });

  it('stops 20 points before the opposite margin', () => {
    expect(nudgeMargin({ ...bounds, left: 555 }, 'left', 10, 0, visual).left).toBe(560);
  });
});

describe('pointer to page points', () => {
  const rect = { left: 100, top: 50, width: 300, height: 400 };
  const factors = { sx: 0.5, sy: 0.5 };

  it('measures from the editor in points', () => {
    expect(clientToPagePoint(110, 70, rect, factors)).toEqual({ x: 20, y: 40 });
  });

  it.each([
    { name: 'empty editor', args: [110, 70, { ...rect, width: 0 }, factors], message: 'Invalid container rectangle provided', type: 'invalid_container_rect' },
    { name: 'non-finite pointer', args: [Number.NaN, 70, rect, factors], message: 'Invalid mouse coordinates provided', type: 'invalid_coordinates' },
    { name: 'zero scale', args: [110, 70, rect, { sx: 0, sy: 0.5 }], message: 'Invalid scale factors provided', type: 'invalid_scale_factors' },
    { name: 'infinite scale', args: [110, 70, rect, { sx: Infinity, sy: 0.5 }], message: 'Invalid scale factors provided', type: 'invalid_scale_factors' },
    { name: 'result overflows', args: [Number.MAX_VALUE, 70, { ...rect, left: -Number.MAX_VALUE }, { sx: 0.5, sy: 0.5 }], message: 'Invalid canvas coordinates provided', type: 'invalid_coordinates' },
  ] as const)('rejects $name', ({ args, message, type }) => {
    let caught: unknown;
    try {
      clientToPagePoint(...(args as Parameters<typeof clientToPagePoint>));
    } catch (error) {
      caught = error;
    }
    expect(caught).toBeInstanceOf(CoordinateConversionError);
    expect(caught).toMatchObject({ message, type });
  });
});

describe('measurement labels', () => {
  it.each([
    { unit: 'points' as const, label: '20pt' },
    { unit: 'inches' as const, label: '0.28in' },
    { unit: 'mm' as const, label: '7.1mm' },
  ])('a 20-point margin in $unit reads $label', ({ unit, label }) => {
    expect(formatLength(20, unit)).toBe(label);
  });
});
