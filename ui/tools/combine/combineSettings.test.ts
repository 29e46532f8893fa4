import { beforeEach, describe, expect, it } from 'vitest';
import { buildCombineProcessingConfig, defaultCombineConfig, useCombineSettingsStore } from './combineSettingsStore';
import { readSideValue } from './numberField';

const store = () => useCombineSettingsStore.getState();

describe('combine settings store', () => {
  beforeEach(() => store().reset());

  it('keeps the settings for the same file and starts over for another', () => {
    store().initializeSession('a.pdf-10-1');
    store().setLayoutMode('4up');
    store().setBorderSize({ left: 100, right: 0, top: 0, bottom: 0 });
    store().initializeSession('a.pdf-10-1');
    expect(store().layoutMode).toBe('4up');
    expect(store().borderSize.left).toBe(100);

    store().initializeSession('b.pdf-20-2');
    expect(store().layoutMode).toBe('2up');
    expect(store().borderSize.left).toBe(0);
    expect(store().currentFileId).toBe('b.pdf-20-2');
  });

  it('takes a combine configuration as it is, out-of-range values included, and ignores other tools', () => {
    const combineConfig = { ...defaultCombineConfig(), layoutMode: '4up' as const, pageCrop: { left: 5000, right: 0, top: 0, bottom: 0 } };
    store().loadConfig({ tool: 'crop', combineConfig });
    expect(store().layoutMode).toBe('2up');
    store().loadConfig({ tool: 'combine', version: 1 });
    expect(store().layoutMode).toBe('2up');

    store().loadConfig({ tool: 'combine', version: 1, combineConfig });
    expect(store().pageCrop.left).toBe(5000);
    expect(buildCombineProcessingConfig(store())).toEqual({ tool: 'combine', version: 1, combineConfig });
  });

  it('reset forgets the file', () => {
    store().initializeSession('a.pdf-10-1');
    store().setSpacingMode('maximize');
    store().reset();
    expect(store().currentFileId).toBeNull();
    expect(store().spacingMode).toBe('evenly');
  });
});

describe('side fields', () => {
  it.each([
    { text: '12.5', maximum: 500, expected: 12.5 },
    { text: '', maximum: 500, expected: 0 },
    { text: 'abc', maximum: 500, expected: 0 },
    { text: '500', maximum: 500, expected: 500 },
    { text: '501', maximum: 500, expected: null },
    { text: '1001', maximum: 1000, expected: null },
    { text: '-1', maximum: 1000, expected: null },
  ])('"$text" up to $maximum gives $expected', ({ text, maximum, expected }) => {
    expect(readSideValue(text, maximum)).toBe(expected);
  });
});
