import { beforeEach, describe, expect, it } from 'vitest';
import { useCombineSettingsStore } from '../../tools/combine/combineSettingsStore';
import { useOcrStore } from '../../tools/ocr/ocrStore';
import { usePageNumberSettingsStore } from '../../tools/page-numbers/pageNumberSettings';
import { useAddTextStore, useHideContentStore, useSaveTonerStore } from '../state/toolStores/areaSettingsStore';
import { resetToolSettings } from '../state/toolSettingsResets';
import { useCropSettingsStore } from '../state/toolStores/cropSettingsStore';
import { useSignatureStore } from '../state/toolStores/signatureStore';
import type { ProcessingConfig } from './processingConfig';

// Every tool's `loadConfig`, as the configuration dialog calls it with what the user pasted.
interface ToolCase {
  tool: string;
  store: { getState: () => object & { loadConfig: (config: never) => void; reset: () => void } };
  /** A configuration that gives only some fields, and what the store then holds. */
  partial: Record<string, unknown>;
  loaded: Record<string, unknown>;
  /** Configurations with one wrong value, and the name of the field the refusal gives. */
  wrong: [Record<string, unknown>, string][];
}

const rect = { id: 'a', page: 0, x: 10, y: 20, width: 30, height: 40 };
const areaCases = (['hide', 'save-toner', 'add-text'] as const).map(
  (tool, at): ToolCase => ({
    tool,
    store: [useHideContentStore, useSaveTonerStore, useAddTextStore][at],
    partial: { effectRadius: 3, areas: [rect] },
    loaded: {
      effectMethod: 'pixelate',
      effectRadius: 3,
      factor: 0.9,
      drawOutline: true,
      applicationMode: 'draw-areas',
      rectEffectAreas: [expect.objectContaining({ ...rect, method: 'pixelate', radius: 3, showBorder: true })],
    },
    wrong: [
      [{ effectMethod: 'smudge' }, '"effectMethod" must be one of "blur", "pixelate", "cutout", "inner-outline", "add-text"'],
      [{ effectRadius: '12' }, '"effectRadius" must be a number'],
      [{ drawOutline: 'yes' }, '"drawOutline" must be true or false'],
      [{ applicationMode: 'everywhere' }, '"applicationMode" must be "draw-areas" or "whole-page"'],
      [{ areas: {} }, '"areas" must be a list'],
      [{ areas: [rect, null] }, '"areas[1]" must be a record'],
      [{ areas: [{ ...rect, page: -1 }] }, '"areas[0].page" must be a page index (0 or more)'],
      [{ areas: [{ ...rect, width: undefined }] }, '"areas[0].width" is missing'],
      [{ areas: [{ ...rect, method: 'smudge' }] }, '"areas[0].method" must be one of'],
      [{ areas: [{ ...rect, text: 5 }] }, '"areas[0].text" must be a text'],
    ],
  }),
);

const margins = (value: number) => ({ left: value, top: value, right: value, bottom: value });

const cases: ToolCase[] = [
  ...areaCases,
  {
    tool: 'crop',
    store: useCropSettingsStore,
    partial: { cropMode: 'odd-even', cropOddBounds: { left: 5 } },
    loaded: { cropMode: 'odd-even', bounds: margins(20), oddBounds: { left: 5, top: 20, right: 20, bottom: 20 }, evenBounds: null, individualBounds: {} },
    wrong: [
      [{ cropMode: 'some' }, '"cropMode" must be one of "all", "odd-even", "individual"'],
      [{ cropBaseBounds: [] }, '"cropBaseBounds" must be a record'],
      [{ cropEvenBounds: { top: '7' } }, '"cropEvenBounds.top" must be a number'],
      [{ cropIndividualBounds: [{ page: 1.5, bounds: margins(1) }] }, '"cropIndividualBounds[0].page" must be a page index (0 or more)'],
    ],
  },
  {
    tool: 'sign',
    store: useSignatureStore,
    partial: { signatures: [rect] },
    loaded: { signatures: [rect] },
    wrong: [
      [{ signatures: 'all' }, '"signatures" must be a list'],
      [{ signatures: [{ ...rect, x: null }] }, '"signatures[0].x" is missing'],
      [{ signaturePath: 42 }, '"signaturePath" must be a text'],
      [{ signatureColor: false }, '"signatureColor" must be a text'],
    ],
  },
  {
    tool: 'combine',
    store: useCombineSettingsStore,
    partial: { combineConfig: { layoutMode: '4up' } },
    loaded: {
      layoutMode: '4up',
      pageCrop: margins(0),
      pagePadding: margins(0),
      borderSize: margins(0),
      spacingMode: 'evenly',
      decorations: { drawPageOutline: false, drawSeparators: false },
    },
    wrong: [
      [{ combineConfig: { layoutMode: '9up' } }, '"combineConfig.layoutMode" must be "2up" or "4up"'],
      [{ combineConfig: { spacingMode: 'tight' } }, '"combineConfig.spacingMode" must be one of "evenly", "minimize", "maximize"'],
      [{ combineConfig: { borderSize: 10 } }, '"combineConfig.borderSize" must be a record'],
      [{ combineConfig: { pagePadding: { left: 'wide' } } }, '"combineConfig.pagePadding.left" must be a number'],
      [{ combineConfig: { decorations: { drawSeparators: 1 } } }, '"combineConfig.decorations.drawSeparators" must be true or false'],
      [{ combineConfig: [] }, '"combineConfig" must be a record'],
    ],
  },
  {
    tool: 'page-number',
    store: usePageNumberSettingsStore,
    partial: { pageNumberConfig: { isBold: true } },
    loaded: { fontSize: 12, isBold: true, isItalic: false, bottomMargin: 20 },
    wrong: [
      [{ pageNumberConfig: { fontSize: 'big' } }, '"fontSize" must be a number'],
      [{ pageNumberConfig: { isItalic: 'no' } }, '"isItalic" must be true or false'],
    ],
  },
  {
    tool: 'ocr',
    store: useOcrStore,
    partial: { ocrConfig: { language: 'eng+deu', force: true } },
    loaded: { settings: { language: 'eng+deu', rotatePages: true, force: true } },
    wrong: [
      [{ ocrConfig: { language: ['eng'] } }, '"ocrConfig.language" must be a text'],
      [{ ocrConfig: { rotatePages: 'yes' } }, '"ocrConfig.rotatePages" must be true or false'],
      [{ ocrConfig: { force: 1 } }, '"ocrConfig.force" must be true or false'],
      [{ ocrConfig: 'eng' }, '"ocrConfig" must be a record'],
    ],
  },
];

const load = (toolCase: ToolCase, fields: Record<string, unknown>) =>
  toolCase.store.getState().loadConfig({ tool: toolCase.tool, version: 1, ...fields } as ProcessingConfig as never);

describe.each(cases)('a "$tool" configuration', (toolCase) => {
  beforeEach(() => toolCase.store.getState().reset());

  it('takes the defaults for every field it leaves out', () => {
    load(toolCase, toolCase.partial);
    expect(toolCase.store.getState()).toMatchObject(toolCase.loaded);
  });

  it.each(toolCase.wrong)('with %j is refused naming the field, and the settings stay', (fields, message) => {
    load(toolCase, toolCase.partial);
    const before = toolCase.store.getState();
    expect(() => load(toolCase, fields)).toThrow(message);
    expect(toolCase.store.getState()).toBe(before);
  });
});

describe('the error screen\'s reset', () => {
  it("brings every tool's settings back to the defaults, those of tools loaded on demand too", () => {
    // A value no screen can draw, as an older build could load it.
    useCombineSettingsStore.setState({ layoutMode: '9up' as never, pageCrop: undefined as never });
    usePageNumberSettingsStore.setState({ fontSize: 500 });
    useHideContentStore.setState({ rectEffectAreas: [null as never] });
    resetToolSettings();
    expect(useCombineSettingsStore.getState()).toMatchObject({ layoutMode: '2up', pageCrop: margins(0) });
    expect(usePageNumberSettingsStore.getState().fontSize).toBe(12);
    expect(useHideContentStore.getState().rectEffectAreas).toEqual([]);
  });
});
