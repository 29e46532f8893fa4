import { describe, expect, it } from 'vitest';
import { defaultCropSettings } from '../../app/state';
import { buildCropConfig } from './cropConfig';

describe('crop processing configuration', () => {
  it('lists the settings in order and leaves out missing odd/even margins', () => {
    const config = buildCropConfig({ ...defaultCropSettings(), cropMode: 'individual', individualBounds: { 2: { left: 1, top: 2, right: 3, bottom: 4 } } });
    expect(JSON.stringify(config, null, 2)).toBe(`{
  "tool": "crop",
  "version": 1,
  "cropMode": "individual",
  "cropBaseBounds": {
    "left": 20,
    "top": 20,
    "right": 20,
    "bottom": 20
  },
  "cropIndividualBounds": [
    {
      "page": 2,
      "bounds": {
        "left": 1,
        "top": 2,
        "right": 3,
        "bottom": 4
      }
    }
  ]
}`);
  });

  it('keeps odd and even margins when set', () => {
    const odd = { left: 5, top: 5, right: 5, bottom: 5 };
    const config = buildCropConfig({ ...defaultCropSettings(), cropMode: 'odd-even', oddBounds: odd });
    expect(config).toMatchObject({ cropMode: 'odd-even', cropOddBounds: odd });
    expect('cropEvenBounds' in config).toBe(false);
  });
});
