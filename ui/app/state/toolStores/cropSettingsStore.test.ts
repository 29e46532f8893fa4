import { beforeEach, describe, expect, it } from 'vitest';
import {
  boundsForPage,
  defaultCropSettings,
  setBoundsForPage,
  useCropSettingsStore,
  type CropBounds,
  type CropSettings,
} from './cropSettingsStore';

const margins = (value: number): CropBounds => ({ left: value, top: value, right: value, bottom: value });

describe('bounds for page', () => {
  const base = margins(10);
  const settings = (overrides: Partial<CropSettings>): CropSettings => ({
    ...defaultCropSettings(),
    bounds: base,
    ...overrides,
  });

  it.each([
    { name: '"all" uses the base margins on every page', overrides: { cropMode: 'all' as const, oddBounds: margins(1) }, page: 0, expected: base },
    { name: 'odd pages use the odd margins', overrides: { cropMode: 'odd-even' as const, oddBounds: margins(1), evenBounds: margins(2) }, page: 2, expected: margins(1) },
    { name: 'even pages use the even margins', overrides: { cropMode: 'odd-even' as const, oddBounds: margins(1), evenBounds: margins(2) }, page: 1, expected: margins(2) },
    { name: 'odd pages fall back to the base margins', overrides: { cropMode: 'odd-even' as const, evenBounds: margins(2) }, page: 0, expected: base },
    { name: 'even pages fall back to the base margins', overrides: { cropMode: 'odd-even' as const, oddBounds: margins(1) }, page: 3, expected: base },
    { name: 'an edited page uses its own margins', overrides: { cropMode: 'individual' as const, individualBounds: { 4: margins(3) } }, page: 4, expected: margins(3) },
    { name: 'pages never edited use the base margins', overrides: { cropMode: 'individual' as const, individualBounds: { 4: margins(3) } }, page: 3, expected: base },
  ])('$name', ({ overrides, page, expected }) => {
    expect(boundsForPage(settings(overrides), page)).toEqual(expected);
  });
});

describe('crop settings store', () => {
  beforeEach(() => useCropSettingsStore.getState().reset());

  it('starts with 20-point margins on every side, same for all pages, in points', () => {
    const { bounds, cropMode, individualBounds, oddBounds, evenBounds, displayUnit } = useCropSettingsStore.getState();
    expect({ bounds, cropMode, individualBounds, oddBounds, evenBounds, displayUnit }).toEqual(defaultCropSettings());
    expect(bounds).toEqual(margins(20));
  });

  it('in odd/even mode, editing page 2 changes the even pages only', () => {
    useCropSettingsStore.getState().setCropMode('odd-even');
    setBoundsForPage(1, margins(50));
    const state = useCropSettingsStore.getState();
    expect([0, 1, 2, 3, 4, 5].map((page) => boundsForPage(state, page).left)).toEqual([20, 50, 20, 50, 20, 50]);
    expect(state.bounds).toEqual(margins(20));
  });

  it('stores edits where the mode keeps them', () => {
    const store = () => useCropSettingsStore.getState();
    setBoundsForPage(3, margins(30));
    expect(store().bounds).toEqual(margins(30));

    store().setCropMode('individual');
    setBoundsForPage(3, margins(40));
    const before = store().individualBounds;
    setBoundsForPage(5, margins(45));
    expect(store().individualBounds).toEqual({ 3: margins(40), 5: margins(45) });
    expect(before).toEqual({ 3: margins(40) });

    store().setCropMode('odd-even');
    setBoundsForPage(2, margins(60));
    expect(store().oddBounds).toEqual(margins(60));
    expect(store().evenBounds).toBeNull();
  });

  it('loads a crop configuration, giving what it leaves out the defaults', () => {
    const store = () => useCropSettingsStore.getState();
    store().setEvenBounds(margins(7));
    store().setIndividualBounds(9, margins(9));
    store().loadConfig({
      tool: 'crop',
      cropMode: 'individual',
      cropBaseBounds: margins(11),
      cropIndividualBounds: [
        { page: 0, bounds: margins(12) },
        { page: 2, bounds: margins(13) },
      ],
    });
    expect(store().cropMode).toBe('individual');
    expect(store().bounds).toEqual(margins(11));
    expect(store().evenBounds).toBeNull();
    expect(store().oddBounds).toBeNull();
    expect(store().individualBounds).toEqual({ 0: margins(12), 2: margins(13) });

    store().loadConfig({ tool: 'crop' });
    expect(store().individualBounds).toEqual({});
    expect(store().bounds).toEqual(margins(20));
  });

  it('ignores configurations of other tools', () => {
    const before = useCropSettingsStore.getState();
    before.loadConfig({ tool: 'hide', cropMode: 'odd-even', cropBaseBounds: margins(1) });
    expect(useCropSettingsStore.getState()).toBe(before);
  });

  it('reset brings every field back to its default', () => {
    const store = () => useCropSettingsStore.getState();
    store().setCropMode('individual');
    store().setIndividualBounds(0, margins(5));
    store().setDisplayUnit('mm');
    store().reset();
    expect(store().cropMode).toBe('all');
    expect(store().individualBounds).toEqual({});
    expect(store().displayUnit).toBe('points');
  });
});
