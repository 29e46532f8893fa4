import type { CropBounds, CropMode, CropSettings } from '../../app/state';

/** The crop tool's processing configuration; fields without a value are left out. */
export type CropProcessingConfig = {
  tool: 'crop';
  version: 1;
  cropMode: CropMode;
  cropBaseBounds: CropBounds;
  cropOddBounds?: CropBounds;
  cropEvenBounds?: CropBounds;
  cropIndividualBounds: { page: number; bounds: CropBounds }[];
};

export function buildCropConfig(settings: CropSettings): CropProcessingConfig {
  return {
    tool: 'crop',
    version: 1,
    cropMode: settings.cropMode,
    cropBaseBounds: settings.bounds,
    ...(settings.oddBounds && { cropOddBounds: settings.oddBounds }),
    ...(settings.evenBounds && { cropEvenBounds: settings.evenBounds }),
    cropIndividualBounds: Object.entries(settings.individualBounds).map(([page, bounds]) => ({ page: Number(page), bounds })),
  };
}
