import { describe, expect, it } from 'vitest';
import { normalizeRotation, overlaySize, toDisplayRect, toPagePoint, visualSize } from './frame';

describe('page frame', () => {
  it.each([
    { rotation: 0, normalized: 0, visual: { width: 600, height: 800 } },
    { rotation: 90, normalized: 90, visual: { width: 800, height: 600 } },
    { rotation: 180, normalized: 180, visual: { width: 600, height: 800 } },
    { rotation: 270, normalized: 270, visual: { width: 800, height: 600 } },
    { rotation: -90, normalized: 270, visual: { width: 800, height: 600 } },
    { rotation: 450, normalized: 90, visual: { width: 800, height: 600 } },
    { rotation: 360, normalized: 0, visual: { width: 600, height: 800 } },
  ])('rotation $rotation', ({ rotation, normalized, visual }) => {
    expect(normalizeRotation(rotation)).toBe(normalized);
    expect(visualSize({ width: 600, height: 800, rotation })).toEqual(visual);
  });

  it.each([
    { rect: { x: 100, y: 200, width: 50, height: 40 }, scale: 1, display: { x: 100, y: 560, width: 50, height: 40 } },
    { rect: { x: 100, y: 200, width: 50, height: 40 }, scale: 2, display: { x: 200, y: 1120, width: 100, height: 80 } },
    { rect: { x: 0, y: 0, width: 600, height: 800 }, scale: 0.5, display: { x: 0, y: 0, width: 300, height: 400 } },
  ])('maps $rect at scale $scale to the display', ({ rect, scale, display }) => {
    expect(toDisplayRect(rect, 800, scale)).toEqual(display);
  });

  it('maps a display point back to page points', () => {
    expect(toPagePoint({ x: 200, y: 1120 }, 800, 2)).toEqual({ x: 100, y: 240 });
    expect(toPagePoint({ x: 0, y: 0 }, 800, 2)).toEqual({ x: 0, y: 800 });
  });

  it.each([
    { ratio: 2, raster: [1224, 1584], used: 2 },
    { ratio: undefined, raster: [612, 792], used: 1 },
    { ratio: 0, raster: [612, 792], used: 1 },
  ])('backing raster at device pixel ratio $ratio', ({ ratio, raster, used }) => {
    const size = overlaySize({ width: 612, height: 792 }, 1, ratio);
    expect([size.width, size.height]).toEqual([612, 792]);
    expect([size.rasterWidth, size.rasterHeight]).toEqual(raster);
    expect(size.ratio).toBe(used);
  });
});
