import { describe, expect, it } from 'vitest';
import { hitTestPress, visibleRegions, type PressContext } from './hitTest';

// Page 600 x 800 points at scale 1: display y = 800 - y - height.
const first = { id: 'a', page: 0, x: 100, y: 600, width: 200, height: 100 }; // display 100..300 x 100..200
const second = { id: 'b', page: 0, x: 200, y: 550, width: 100, height: 100 }; // display 200..300 x 150..250
const elsewhere = { id: 'c', page: 1, x: 0, y: 0, width: 600, height: 800 };

const context = (overrides: Partial<PressContext> = {}): PressContext => ({
  regions: [first, second],
  selectedId: null,
  scale: 1,
  visualHeight: 800,
  lockAspectRatio: false,
  ...overrides,
});

describe('hitTestPress', () => {
  it.each([
    { name: 'delete button of an unselected region', point: { x: 280, y: 110 }, overrides: {}, target: { kind: 'delete', id: 'a' } },
    { name: 'coinciding delete buttons take the earlier region', point: { x: 285, y: 160 }, overrides: { regions: [second, { ...second, id: 'b2' }] }, target: { kind: 'delete', id: 'b' } },
    { name: 'delete button before a handle', point: { x: 296, y: 104 }, overrides: { selectedId: 'a' }, target: { kind: 'delete', id: 'a' } },
    { name: 'handle of the selected region', point: { x: 110, y: 195 }, overrides: { selectedId: 'a' }, target: { kind: 'handle', id: 'a', handle: 'sw' } },
    { name: 'handle reached from outside the region', point: { x: 90, y: 90 }, overrides: { selectedId: 'a' }, target: { kind: 'handle', id: 'a', handle: 'nw' } },
    { name: 'no handles on unselected regions', point: { x: 90, y: 90 }, overrides: {}, target: { kind: 'empty' } },
    { name: 'overlap selects the latest region', point: { x: 250, y: 180 }, overrides: {}, target: { kind: 'body', id: 'b' } },
    { name: 'body of the earlier region', point: { x: 150, y: 150 }, overrides: {}, target: { kind: 'body', id: 'a' } },
    { name: 'body edge included', point: { x: 100, y: 200 }, overrides: {}, target: { kind: 'body', id: 'a' } },
    { name: 'empty space', point: { x: 400, y: 400 }, overrides: {}, target: { kind: 'empty' } },
    { name: 'scaled display', point: { x: 300, y: 300 }, overrides: { scale: 2 }, target: { kind: 'body', id: 'a' } },
  ] as { name: string; point: { x: number; y: number }; overrides: Partial<PressContext>; target: object }[])(
    '$name',
    ({ point, overrides, target }) => {
      expect(hitTestPress(point, context(overrides))).toEqual(target);
    },
  );
});

describe('visibleRegions', () => {
  it('shows the page\'s own regions, or every region on every page', () => {
    const all = [first, elsewhere, second];
    expect(visibleRegions(all, 0, false).map((r) => r.id)).toEqual(['a', 'b']);
    expect(visibleRegions(all, 1, false).map((r) => r.id)).toEqual(['c']);
    expect(visibleRegions(all, 5, true).map((r) => r.id)).toEqual(['a', 'c', 'b']);
  });
});
