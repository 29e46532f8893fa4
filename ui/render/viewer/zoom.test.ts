import { describe, expect, it } from 'vitest';
import {
  availableWidth,
  formatZoomPercent,
  parseZoomInput,
  scaleForZoomMode,
  zoomIn,
  zoomModeOptions,
  zoomOut,
  type ZoomInputs,
} from './zoom';

const letter = { width: 612, height: 792 };
const base: ZoomInputs = {
  mode: 'auto',
  currentScale: 1.7,
  firstPage: letter,
  pageAreaWidth: 1000,
  pageAreaHeight: 700,
  viewMode: 'single',
};

describe('scaleForZoomMode', () => {
  it.each([
    { name: 'auto never enlarges', inputs: {}, scale: 1 },
    { name: 'auto in split mode', inputs: { viewMode: 'split' }, scale: 468 / 612 },
    { name: 'auto on a narrow area', inputs: { pageAreaWidth: 400 }, scale: 336 / 612 },
    { name: 'actual', inputs: { mode: 'actual' }, scale: 1 },
    { name: 'width', inputs: { mode: 'width' }, scale: 936 / 612 },
    { name: 'fit', inputs: { mode: 'fit' }, scale: 0.95 * Math.min(936 / 612, 660 / 792) },
    { name: 'fit in split mode', inputs: { mode: 'fit', viewMode: 'split' }, scale: 0.95 * (468 / 612) },
    { name: '50%', inputs: { mode: '50%' }, scale: 0.5 },
    { name: '100%', inputs: { mode: '100%' }, scale: 1 },
    { name: '200%', inputs: { mode: '200%' }, scale: 2 },
    { name: 'manual keeps the scale', inputs: { mode: 'manual' }, scale: 1.7 },
    { name: 'auto before the first page size is known', inputs: { firstPage: undefined }, scale: 1 },
    { name: 'width before the first page size is known', inputs: { mode: 'width', firstPage: undefined }, scale: 1.7 },
    { name: 'auto while the page area has no width', inputs: { pageAreaWidth: 0 }, scale: 1 },
    { name: 'fit while the page area has no width', inputs: { mode: 'fit', pageAreaWidth: 0 }, scale: 1.7 },
    { name: 'width on an area narrower than its margins', inputs: { mode: 'width', pageAreaWidth: 50 }, scale: 0.1 },
    { name: 'fit on an area lower than its margins', inputs: { mode: 'fit', pageAreaHeight: 30 }, scale: 0.1 },
  ] as { name: string; inputs: Partial<ZoomInputs>; scale: number }[])('$name', ({ inputs, scale }) => {
    expect(scaleForZoomMode({ ...base, ...inputs })).toBeCloseTo(scale, 12);
  });

  it('gives the split-mode available width', () => {
    expect(availableWidth(1000, 'single')).toBe(936);
    expect(availableWidth(1000, 'split')).toBe(468);
  });
});

describe('zoom buttons', () => {
  it.each([
    { scale: 1, zoomIn: 1.1, zoomOut: 0.9 },
    { scale: 0.2, zoomIn: 0.3, zoomOut: 0.1 },
    { scale: 0.7, zoomIn: 0.8, zoomOut: 0.6 },
    { scale: 4.95, zoomIn: 5, zoomOut: 4.85 },
    { scale: 5, zoomIn: 5, zoomOut: 4.9 },
    { scale: 0.15, zoomIn: 0.25, zoomOut: 0.1 },
    { scale: 0.1, zoomIn: 0.2, zoomOut: 0.1 },
  ])('at $scale: in $zoomIn, out $zoomOut', ({ scale, zoomIn: expectedIn, zoomOut: expectedOut }) => {
    expect(zoomIn(scale)).toBe(expectedIn);
    expect(zoomOut(scale)).toBe(expectedOut);
  });

  it('walks from 0.1 to 5 in exact tenths', () => {
    const visited = [0.1];
    while (visited.length < 60) visited.push(zoomIn(visited[visited.length - 1]));
    expect(visited.slice(0, 50).map((scale) => formatZoomPercent(scale))).toEqual(
      Array.from({ length: 50 }, (_, i) => `${(i + 1) * 10}%`),
    );
    expect(visited.slice(0, 50)).toEqual(Array.from({ length: 50 }, (_, i) => (i + 1) / 10));
    expect(visited.at(-1)).toBe(5);
  });
});

describe('zoom box', () => {
  it.each([
    { text: '150', scale: 1.5 },
    { text: '150%', scale: 1.5 },
    { text: ' 75 % ', scale: 0.75 },
    { text: '1000', scale: 5 },
    { text: '5', scale: 0.1 },
    { text: '-20', scale: 0.1 },
    { text: '0', scale: 0.1 },
    { text: '99.9', scale: 0.99 },
    { text: 'abc', scale: undefined },
    { text: '', scale: undefined },
    { text: '%', scale: undefined },
  ])('"$text" gives $scale', ({ text, scale }) => {
    expect(parseZoomInput(text)).toBe(scale);
  });

  it.each([
    { scale: 1, text: '100%' },
    { scale: 468 / 612, text: '76%' },
    { scale: 0.3, text: '30%' },
    { scale: 5, text: '500%' },
  ])('shows $scale as $text', ({ scale, text }) => {
    expect(formatZoomPercent(scale)).toBe(text);
  });

  it('lists "User defined" only while manual zoom is active', () => {
    expect(zoomModeOptions('auto').map((option) => option.label)).toEqual([
      'Auto Zoom',
      'Actual Size',
      'Page Width',
      'Page Fit',
      '50%',
      '100%',
      '200%',
    ]);
    expect(zoomModeOptions('manual').at(-1)).toEqual({ value: 'manual', label: 'User defined' });
  });
});
