/** Rendering scales relative to 72 dots per inch offered for Secure Flattening. */
export type QualityFactor = 4 | 6 | 8;

export interface QualityFactorOption {
  factor: QualityFactor;
  shortLabel: string;
  optionText: string;
}

export const QUALITY_FACTORS: readonly QualityFactorOption[] = [
  {
    factor: 4,
    shortLabel: '~288 DPI',
    optionText: 'Standard Quality (~288 DPI) - Faster, smaller file',
  },
  {
    factor: 6,
    shortLabel: '~432 DPI (Recommended)',
    optionText: 'High Quality (~432 DPI) - Recommended',
  },
  {
    factor: 8,
    shortLabel: '~576 DPI (Print Quality)',
    optionText: 'Print Quality (~576 DPI) - Slower, larger file',
  },
];

export const DEFAULT_QUALITY_FACTOR: QualityFactor = 6;

export function qualityFactorOption(factor: QualityFactor): QualityFactorOption {
  return QUALITY_FACTORS.find((option) => option.factor === factor) ?? QUALITY_FACTORS[1];
}
