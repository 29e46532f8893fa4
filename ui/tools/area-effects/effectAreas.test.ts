import { describe, expect, it } from 'vitest';
import { areasToProcess, previewAreas, previewRefreshKey } from './effectAreas';
import { makeArea, makeSettings } from './testAreas';

const LETTER = { width: 612, height: 792 };
const A4 = { width: 595, height: 842 };

describe('previewRefreshKey', () => {
  const base = makeSettings({ effectMethod: 'blur', rectEffectAreas: [makeArea()] });

  it('spells out page, mode, areas and settings', () => {
    expect(previewRefreshKey(2, base)).toBe(
      '2-draw-areas-false-blur-1-aaaaaaaaa:100:600:200:40:Enter text:24:true:true-blur-10-0.9-0.5-true-false-white',
    );
    expect(previewRefreshKey(1, makeSettings({ applicationMode: 'whole-page', effectMethod: 'inner-outline' }))).toBe(
      '1-whole-page-full--inner-outline-10-0.9-0.5-true-false-white',
    );
  });

  it.each([
    ['page', 3, {}],
    ['apply to all pages', 2, { applyToAllPages: true }],
    ['mode', 2, { applicationMode: 'whole-page' as const }],
    ['a moved area', 2, { rectEffectAreas: [makeArea({ x: 101 })] }],
    ['a resized area', 2, { rectEffectAreas: [makeArea({ height: 41 })] }],
    ['the text', 2, { rectEffectAreas: [makeArea({ text: 'Hello' })] }],
    ['the font size', 2, { rectEffectAreas: [makeArea({ fontSize: 30 })] }],
    ['an area border', 2, { rectEffectAreas: [makeArea({ showBorder: false })] }],
    ['a cleared background', 2, { rectEffectAreas: [makeArea({ clearBackground: false })] }],
    ['another area', 2, { rectEffectAreas: [makeArea(), makeArea({ id: 'blur-2' })] }],
    ['method', 2, { effectMethod: 'pixelate' as const }],
    ['radius', 2, { effectRadius: 11 }],
    ['factor', 2, { factor: 0.85 }],
    ['balance', 2, { balance: 0.6 }],
    ['outline', 2, { drawOutline: false }],
    ['colours', 2, { retainColors: true }],
    ['the cutout fill', 2, { cutoutFill: 'black' as const }],
  ])('changes with %s', (_case, page, change) => {
    expect(previewRefreshKey(page, { ...base, ...change })).not.toBe(previewRefreshKey(2, base));
  });

  it('ignores what does not show in the preview', () => {
    const same = { ...base, selectedAreaId: 'blur-1-aaaaaaaaa', rectEffectAreas: [makeArea({ method: 'cutout' })] };
    expect(previewRefreshKey(2, same)).toBe(previewRefreshKey(2, base));
  });
});

describe('previewAreas', () => {
  it("shows the page's own areas with the store's current settings", () => {
    const settings = makeSettings({
      effectMethod: 'pixelate',
      effectRadius: 15,
      rectEffectAreas: [makeArea({ id: 'a', page: 0 }), makeArea({ id: 'b', page: 1, method: 'blur', radius: 5 })],
    });
    expect(previewAreas(2, settings, [LETTER, LETTER])).toEqual([
      makeArea({ id: 'b', page: 1, method: 'pixelate', radius: 15, fill: 'white' }),
    ]);
  });

  it('puts every area on the page with apply to all pages, keeping distances to the nearest edges', () => {
    const topRight = makeArea({ id: 'a', page: 0, x: 500, y: 700, width: 100, height: 50 });
    const bottomLeft = makeArea({ id: 'b', page: 0, x: 10, y: 10 });
    const settings = makeSettings({ effectMethod: 'blur', applyToAllPages: true, rectEffectAreas: [topRight, bottomLeft] });
    const onA4 = previewAreas(2, settings, [LETTER, A4]);
    expect(onA4.map(({ page, x, y }) => ({ page, x, y }))).toEqual([
      { page: 1, x: 595 - 12 - 100, y: 842 - 42 - 50 },
      { page: 1, x: 10, y: 10 },
    ]);
    // Unknown sizes leave the rectangle where it was drawn.
    expect(previewAreas(2, settings, [LETTER]).map(({ x, y }) => ({ x, y }))).toEqual([
      { x: 500, y: 700 },
      { x: 10, y: 10 },
    ]);
  });

  it('covers the whole page with one synthetic area in whole-page mode', () => {
    const settings = makeSettings({ applicationMode: 'whole-page', effectMethod: 'inner-outline', factor: 0.7, rectEffectAreas: [makeArea()] });
    expect(previewAreas(3, settings, [])).toEqual([
      {
        id: 'synthetic-full-page',
        page: 2,
        x: 0,
        y: 0,
        width: 0,
        height: 0,
        method: 'inner-outline',
        radius: 10,
        factor: 0.7,
        balance: 0.5,
        drawOutline: true,
        retainColors: false,
        fill: 'white',
        showBorder: false,
        fullPage: true,
        text: 'Global Text',
        fontSize: 12,
        clearBackground: true,
      },
    ]);
  });
});

describe('areasToProcess', () => {
  it('keeps drawn areas with their own settings', () => {
    const areas = [makeArea({ method: 'cutout' })];
    expect(areasToProcess(makeSettings({ effectMethod: 'blur', rectEffectAreas: areas }))).toBe(areas);
  });

  it('saves whole-page mode as one full-page area', () => {
    const [area] = areasToProcess(makeSettings({ applicationMode: 'whole-page', effectMethod: 'inner-outline' }));
    expect(area).toMatchObject({ id: 'full-page-process', page: 0, x: 0, y: 0, width: 100, height: 100, fullPage: true, showBorder: false, method: 'inner-outline' });
  });
});
