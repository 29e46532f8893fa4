export { RectangularRegionOverlay, type RectangularRegionOverlayProps } from './RectangularRegionOverlay';
export type { RegionContentPainter, RegionStyleOverride } from './paintOverlay';
export { REGION_STYLE, SELECTED_REGION_STYLE, type RegionStyle } from './regionStyle';
