import { afterEach, describe, expect, it } from 'vitest';
import { configToJson } from '../../app/processing-config';
import { marginAtPointer } from './marginDrag';
import { buildPageNumberConfig, DEFAULT_PAGE_NUMBER_CONFIG, settingsFromConfig, usePageNumberSettingsStore } from './pageNumberSettings';

describe('page-number processing configuration', () => {
  afterEach(() => usePageNumberSettingsStore.getState().reset());

  it('shows the settings as the "page-number" record', () => {
    expect(configToJson(buildPageNumberConfig({ ...DEFAULT_PAGE_NUMBER_CONFIG, fontSize: 14, isBold: true, bottomMargin: 36.5 }))).toBe(`{
  "tool": "page-number",
  "version": 1,
  "pageNumberConfig": {
    "fontSize": 14,
    "isBold": true,
    "isItalic": false,
    "bottomMargin": 36.5
  }
}`);
  });

  it('loads a "page-number" record, filling missing fields with the defaults', () => {
    const store = usePageNumberSettingsStore.getState();
    store.update({ fontSize: 30, isBold: true });
    store.loadConfig({ tool: 'page-number', version: 1, pageNumberConfig: { isItalic: true, bottomMargin: 50 } });
    const { fontSize, isBold, isItalic, bottomMargin } = usePageNumberSettingsStore.getState();
    expect({ fontSize, isBold, isItalic, bottomMargin }).toEqual({ fontSize: 12, isBold: false, isItalic: true, bottomMargin: 50 });
  });

  it('writes the numbering options that were changed, and reads them back', () => {
    const changed = {
      ...DEFAULT_PAGE_NUMBER_CONFIG,
      format: 'Page {n} of {total}',
      fromPage: 2,
      position: 'top-right' as const,
      color: '#cc0000',
      setPageLabels: true,
    };
    const config = buildPageNumberConfig(changed);
    expect(Object.keys(config.pageNumberConfig)).toEqual([
      'fontSize', 'isBold', 'isItalic', 'bottomMargin', 'format', 'fromPage', 'position', 'color', 'setPageLabels',
    ]);
    expect(settingsFromConfig(config)).toEqual(changed);
  });

  it.each([
    [{ format: 'Page' }, '"format" must hold {n}'],
    [{ style: 'greek' }, '"style" must be arabic'],
    [{ start: 0 }, '"start" must be a whole number from 1 to 1000000'],
    [{ fromPage: 2.5 }, '"fromPage" must be a whole number'],
    [{ position: 'middle' }, '"position" must be bottom-center'],
    [{ color: 'red' }, '"color" must be #rrggbb'],
    [{ countSkipped: 'yes' }, '"countSkipped" must be true or false'],
  ])('refuses %j as the engine does', (pageNumberConfig, reason) => {
    expect(() => settingsFromConfig({ tool: 'page-number', version: 1, pageNumberConfig })).toThrow(reason);
  });

  it('ignores the configurations of other tools', () => {
    const store = usePageNumberSettingsStore.getState();
    store.update({ fontSize: 30 });
    store.loadConfig({ tool: 'crop', version: 1, cropMode: 'all', pageNumberConfig: { fontSize: 8 } });
    expect(usePageNumberSettingsStore.getState().fontSize).toBe(30);
  });

  it.each([
    [{ fontSize: '12' }, '"fontSize" must be a number'],
    [{ fontSize: 100 }, '"fontSize" must be from 6 to 72'],
    [{ isBold: 'yes' }, '"isBold" must be true or false'],
    [{ bottomMargin: null, isItalic: 1 }, '"isItalic" must be true or false'],
    [[], 'expected a record'],
  ])('refuses %j, naming the fault, and keeps the settings', (pageNumberConfig, reason) => {
    expect(() => usePageNumberSettingsStore.getState().loadConfig({ tool: 'page-number', pageNumberConfig })).toThrow(
      `Invalid page number settings: ${reason}`,
    );
    expect(settingsFromConfig({ tool: 'page-number' })).toEqual(DEFAULT_PAGE_NUMBER_CONFIG);
    expect(usePageNumberSettingsStore.getState().fontSize).toBe(12);
  });
});

describe('dragging the number', () => {
  // A 792-point page shown at scale 0.5: a box 396 pixels high.
  it.each([
    ['follows the pointer', 396 - 50, 100],
    ['stops 10 points above the bottom', 395, 10],
    ['stops below the box too', 500, 10],
    ['stops 10 points below the top', 0, 782],
    ['stops above the box too', -40, 782],
  ])('%s', (_case, pointerFromTop, margin) => {
    expect(marginAtPointer(396, pointerFromTop, 0.5, 792)).toBe(margin);
  });
});
