import { describe, expect, it } from 'vitest';
import { makeArea } from '../state/toolStores/areaSettings.testing';
import { buildProcessingConfig, configToJson, resolveConfigTool } from './processingConfig';

const area = makeArea();

describe('resolveConfigTool', () => {
  it.each<[string, unknown, string | undefined, string]>([
    ['hint naming an area tool', {}, 'save-toner', 'save-toner'],
    ['hint naming crop', [], 'crop', 'crop'],
    ['page-numbers hint', {}, 'page-numbers', 'page-number'],
    ['route-like hint with hide', {}, '/hide', 'hide'],
    ['route-like hint with toner', {}, '/save-toner-x', 'save-toner'],
    ['route-like hint with text', {}, '/add-text', 'add-text'],
    ['unknown hint stands for itself', {}, 'deskew', 'deskew'],
    ['area list', [area], undefined, 'hide'],
    ['placements', { signatures: [{}] }, undefined, 'sign'],
    ['no placements is not sign', { signatures: [] }, undefined, 'hide'],
    ['combine layout', { combineConfig: {} }, undefined, 'combine'],
    ['crop mode', { cropMode: 'all' }, undefined, 'crop'],
    ['crop bounds', { cropBaseBounds: {} }, undefined, 'crop'],
    ['anything else', 42, undefined, 'hide'],
  ])('%s', (_case, data, hint, expected) => {
    expect(resolveConfigTool(data, hint)).toBe(expected);
  });
});

describe('buildProcessingConfig', () => {
  it('lists an area tool configuration in its fixed order, with the store settings', () => {
    const config = buildProcessingConfig(
      [area],
      {
        applicationMode: 'whole-page',
        applyToAllPages: true,
        showBorder: true,
        retainColors: true,
        drawOutline: false,
        balance: 0.3,
        factor: 0.8,
        effectRadius: 12,
        effectMethod: 'inner-outline',
        cutoutFill: 'black',
      },
      'save-toner',
    );
    expect(Object.keys(config)).toEqual([
      'tool',
      'effectMethod',
      'effectRadius',
      'factor',
      'balance',
      'drawOutline',
      'retainColors',
      'showBorder',
      'applyToAllPages',
      'applicationMode',
      'version',
      'areas',
    ]);
    expect(config).toMatchObject({ tool: 'save-toner', effectMethod: 'inner-outline', effectRadius: 12, version: 1, areas: [area] });
    // Hide Content's cutouts have a colour, written after the border.
    const hide = buildProcessingConfig([area], { cutoutFill: 'black', showBorder: true }, 'hide');
    expect(Object.keys(hide).slice(7, 9)).toEqual(['showBorder', 'cutoutFill']);
    expect(hide.cutoutFill).toBe('black');
  });

  it('falls back to its own defaults for missing settings and reads areas from a record', () => {
    expect(buildProcessingConfig({ areas: [area] }, {}, 'add-text')).toEqual({
      tool: 'add-text',
      effectMethod: 'pixelate',
      effectRadius: 5,
      factor: 0.5,
      balance: 0.5,
      drawOutline: true,
      retainColors: false,
      showBorder: false,
      applyToAllPages: false,
      applicationMode: 'draw-areas',
      version: 1,
      areas: [area],
    });
    expect(buildProcessingConfig(null).areas).toEqual([]);
  });

  it('makes tools it has no shape for an area configuration of "hide"', () => {
    expect(buildProcessingConfig([], {}, 'page-numbers')).toMatchObject({ tool: 'hide', areas: [] });
  });

  it.each([
    ['sign', { signatures: [{ id: 's' }], signaturePath: 'M0 0', signatureColor: '#000' }, ['tool', 'version', 'signatures', 'signaturePath', 'signatureColor']],
    ['crop', { cropBaseBounds: { top: 1 } }, ['tool', 'version', 'cropMode', 'cropBaseBounds', 'cropOddBounds', 'cropEvenBounds', 'cropIndividualBounds']],
    ['combine', { combineConfig: { mode: '2-up' } }, ['tool', 'version', 'combineConfig']],
  ])('builds a %s configuration in its order', (tool, data, keys) => {
    const config = buildProcessingConfig(data, {}, tool);
    expect(Object.keys(config)).toEqual(keys);
    expect(config.tool).toBe(tool);
  });

  it('gives crop mode "all" and sign an empty placement list when missing, and omits empty fields from the text', () => {
    expect(configToJson(buildProcessingConfig({}, {}, 'crop'))).toBe('{\n  "tool": "crop",\n  "version": 1,\n  "cropMode": "all"\n}');
    expect(configToJson(buildProcessingConfig({}, {}, 'sign'))).toBe('{\n  "tool": "sign",\n  "version": 1,\n  "signatures": []\n}');
  });
});
