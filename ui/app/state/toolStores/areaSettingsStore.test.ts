import { describe, expect, it } from 'vitest';
import { makeArea } from './areaSettings.testing';
import { createAreaSettingsStore, defaultAreaSettings, useAddTextStore, useHideContentStore, type EffectArea } from './areaSettingsStore';

function area(id: string, overrides: Partial<EffectArea> = {}): EffectArea {
  return makeArea({ id, method: 'pixelate', ...overrides });
}

function storeWith(areas: EffectArea[], selectedAreaId: string | null = null) {
  const store = createAreaSettingsStore();
  store.setState({ rectEffectAreas: areas, selectedAreaId });
  return store;
}

describe('area list operations', () => {
  it('addArea appends and selects', () => {
    const store = storeWith([area('a')], 'a');
    store.getState().addArea(area('b'));
    expect(store.getState().rectEffectAreas.map((a) => a.id)).toEqual(['a', 'b']);
    expect(store.getState().selectedAreaId).toBe('b');
  });

  it('updateArea replaces the area with the same id in place', () => {
    const store = storeWith([area('a'), area('b'), area('c')]);
    store.getState().updateArea(area('b', { x: 99 }));
    expect(store.getState().rectEffectAreas.map((a) => [a.id, a.x])).toEqual([
      ['a', 10],
      ['b', 99],
      ['c', 10],
    ]);
  });

  it.each([
    { name: 'the selected area clears the selection', selected: 'a', remaining: ['b'], selection: null },
    { name: 'another area keeps the selection', selected: 'b', remaining: ['b'], selection: 'b' },
  ])('removeArea of $name', ({ selected, remaining, selection }) => {
    const store = storeWith([area('a'), area('b')], selected);
    store.getState().removeArea('a');
    expect(store.getState().rectEffectAreas.map((a) => a.id)).toEqual(remaining);
    expect(store.getState().selectedAreaId).toBe(selection);
  });

  it('setRectEffectAreas replaces the list, clearAreas empties it and the selection, selectArea selects', () => {
    const store = storeWith([area('a')], 'a');
    store.getState().setRectEffectAreas([area('x'), area('y')]);
    expect(store.getState().rectEffectAreas.map((a) => a.id)).toEqual(['x', 'y']);
    store.getState().selectArea('y');
    expect(store.getState().selectedAreaId).toBe('y');
    store.getState().clearAreas();
    expect(store.getState()).toMatchObject({ rectEffectAreas: [], selectedAreaId: null });
  });
});

describe('setters', () => {
  it.each([
    { setter: 'setEffectMethod', value: 'blur', field: 'effectMethod', areaField: 'method' },
    { setter: 'setEffectRadius', value: 17, field: 'effectRadius', areaField: 'radius' },
    { setter: 'setFactor', value: 0.35, field: 'factor', areaField: 'factor' },
    { setter: 'setBalance', value: 0.2, field: 'balance', areaField: 'balance' },
    { setter: 'setDrawOutline', value: false, field: 'drawOutline', areaField: 'drawOutline' },
    { setter: 'setRetainColors', value: true, field: 'retainColors', areaField: 'retainColors' },
    { setter: 'setShowBorder', value: false, field: 'showBorder', areaField: 'showBorder' },
  ] as const)('$setter rewrites $areaField of every area', ({ setter, value, field, areaField }) => {
    const store = storeWith([area('a', { page: 0, text: 'one' }), area('b', { page: 3, text: 'two' })], 'b');
    (store.getState()[setter] as (v: typeof value) => void)(value);
    const state = store.getState();
    expect(state[field]).toBe(value);
    expect(state.rectEffectAreas.map((a) => a[areaField])).toEqual([value, value]);
    // Only that field changes.
    expect(state.rectEffectAreas.map((a) => [a.id, a.page, a.text])).toEqual([
      ['a', 0, 'one'],
      ['b', 3, 'two'],
    ]);
    expect(state.selectedAreaId).toBe('b');
  });

  it.each([
    { setter: 'setApplicationMode', value: 'whole-page', field: 'applicationMode' },
    { setter: 'setApplyToAllPages', value: true, field: 'applyToAllPages' },
  ] as const)('$setter sets the field only', ({ setter, value, field }) => {
    const areas = [area('a')];
    const store = storeWith(areas);
    (store.getState()[setter] as (v: typeof value) => void)(value);
    expect(store.getState()[field]).toBe(value);
    expect(store.getState().rectEffectAreas).toBe(areas);
  });
});

describe('sessions and reset', () => {
  it('initializeSession with another file key starts afresh with the overrides', () => {
    const store = storeWith([area('a')], 'a');
    store.setState({ currentFileId: 'old.pdf-1-1', effectRadius: 19, applyToAllPages: true });
    store.getState().initializeSession('new.pdf-2-2', { effectMethod: 'blur' });
    const { addArea, ...fields } = store.getState();
    expect(addArea).toBeTypeOf('function');
    expect(fields).toMatchObject({ ...defaultAreaSettings(), effectMethod: 'blur', currentFileId: 'new.pdf-2-2' });
  });

  it('initializeSession with the same file key changes nothing, overrides included', () => {
    const store = storeWith([area('a')], 'a');
    store.setState({ currentFileId: 'same.pdf-1-1', effectMethod: 'cutout' });
    const before = store.getState();
    store.getState().initializeSession('same.pdf-1-1', { effectMethod: 'blur', rectEffectAreas: [] });
    expect(store.getState()).toBe(before);
  });

  it('reset goes back to every default, forgetting the file, then applies the overrides', () => {
    const store = storeWith([area('a')], 'a');
    store.setState({ currentFileId: 'f-1-1', factor: 0.4, applicationMode: 'whole-page' });
    store.getState().reset({ effectMethod: 'inner-outline', applicationMode: 'whole-page' });
    expect(store.getState()).toMatchObject({
      ...defaultAreaSettings(),
      currentFileId: null,
      effectMethod: 'inner-outline',
      applicationMode: 'whole-page',
    });
  });

  it('the three tools keep independent stores', () => {
    useHideContentStore.getState().reset();
    useAddTextStore.getState().reset();
    useHideContentStore.getState().addArea(area('h'));
    expect(useAddTextStore.getState().rectEffectAreas).toEqual([]);
    useHideContentStore.getState().reset();
  });
});

describe('loadConfig', () => {
  const config = {
    tool: 'save-toner',
    effectMethod: 'inner-outline',
    effectRadius: 7,
    factor: 0.6,
    balance: 0.3,
    drawOutline: false,
    retainColors: true,
    showBorder: false,
    applyToAllPages: true,
    applicationMode: 'whole-page',
    version: 1,
    areas: [area('c1', { method: 'blur', radius: 3 })],
  };

  it.each(['hide', 'save-toner', 'add-text'])('takes a "%s" configuration in any area store', (tool) => {
    const store = storeWith([area('old')], 'old');
    store.setState({ currentFileId: 'f-1-1' });
    store.getState().loadConfig({ ...config, tool });
    expect(store.getState()).toMatchObject({
      effectMethod: 'inner-outline',
      effectRadius: 7,
      factor: 0.6,
      balance: 0.3,
      drawOutline: false,
      retainColors: true,
      showBorder: false,
      applyToAllPages: true,
      applicationMode: 'whole-page',
      selectedAreaId: null,
      currentFileId: 'f-1-1',
    });
    // The areas keep their own settings until the next setter.
    expect(store.getState().rectEffectAreas).toEqual(config.areas);
  });

  it.each([
    ['an older configuration, without colours', {}, 'white', [undefined, 'black']],
    ['black boxes for areas without their own', { cutoutFill: 'black' }, 'black', ['black', 'black']],
  ])('reads cutout colours of %s', (_case, settings, storeFill, areaFills) => {
    const store = storeWith([], null);
    const areas = [{ id: 'a', page: 0, x: 1, y: 2, width: 3, height: 4 }, { id: 'b', page: 0, x: 1, y: 2, width: 3, height: 4, fill: 'black' }];
    store.getState().loadConfig({ tool: 'hide', effectMethod: 'cutout', ...settings, areas });
    expect(store.getState().cutoutFill).toBe(storeFill);
    expect(store.getState().rectEffectAreas.map((a) => a.fill)).toEqual(areaFills);
    store.getState().setCutoutFill('white');
    expect(store.getState().rectEffectAreas.map((a) => a.fill)).toEqual(['white', 'white']);
    expect(() => store.getState().loadConfig({ tool: 'hide', cutoutFill: 'grey' })).toThrow('"cutoutFill"');
  });

  it.each(['crop', 'sign', 'combine', 'page-number', 'Hide'])('ignores a "%s" configuration', (tool) => {
    const store = storeWith([area('old')], 'old');
    const before = store.getState();
    store.getState().loadConfig({ ...config, tool });
    expect(store.getState()).toBe(before);
  });

  it("gives missing fields the tool's defaults and missing area fields the configuration's settings", () => {
    const store = storeWith([area('old')], 'old');
    store.getState().reset({ effectMethod: 'add-text' });
    store.setState({ rectEffectAreas: [area('old')], effectRadius: 30 });
    store.getState().loadConfig({ tool: 'add-text', factor: 0.7, areas: [{ id: 'n', page: 1, x: 1, y: 2, width: 3, height: 4 }] });
    expect(store.getState()).toMatchObject({ effectMethod: 'add-text', effectRadius: 10, factor: 0.7, applicationMode: 'draw-areas' });
    expect(store.getState().rectEffectAreas).toEqual([
      expect.objectContaining({ id: 'n', page: 1, method: 'add-text', radius: 10, factor: 0.7, text: '', fontSize: 24 }),
    ]);
    store.getState().loadConfig({ tool: 'add-text' });
    expect(store.getState().rectEffectAreas).toEqual([]);
  });
});
