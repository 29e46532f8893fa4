// Colours and widths the editor paints with.

export interface RegionStyle {
  readonly fillColor: string;
  readonly strokeColor: string;
  /** Display pixels; 0 draws no outline. */
  readonly lineWidth: number;
}

export const SELECTED_REGION_STYLE: RegionStyle = {
  fillColor: 'rgba(59, 130, 246, 0.4)',
  strokeColor: 'rgba(59, 130, 246, 1)',
  lineWidth: 3,
};

export const REGION_STYLE: RegionStyle = {
  fillColor: 'rgba(59, 130, 246, 0.3)',
  strokeColor: 'rgba(59, 130, 246, 0.8)',
  lineWidth: 2,
};

export const DELETE_BUTTON_FILL = 'rgba(59, 130, 246, 0.9)';
export const DELETE_CROSS_COLOR = 'white';
export const DELETE_CROSS_WIDTH = 2;

export const HANDLE_FILL = 'white';
export const HANDLE_OUTLINE = '#3b82f6';
export const HANDLE_OUTLINE_WIDTH = 1;

export const RUBBER_BAND_FILL = 'rgba(59, 130, 246, 0.2)';
export const RUBBER_BAND_STROKE = 'rgba(59, 130, 246, 0.8)';
export const RUBBER_BAND_WIDTH = 2;
export const RUBBER_BAND_DASH: readonly number[] = [5, 5];
