// Arithmetic of the margin editor: where the margin lines sit on the displayed
// page, how a pointer becomes a margin, and where measurements are drawn.

import type { CropBounds } from '../../app/state';

export type MarginEdge = keyof CropBounds;

export const MARGIN_EDGES: readonly MarginEdge[] = ['left', 'right', 'top', 'bottom'];

/** At least this much of the page (points, each way) stays inside the margins. */
export const MIN_VISIBLE_POINTS = 20;
/** A margin this narrow on screen (display pixels) or narrower gets its measurement outside the page. */
export const OUTSIDE_LABEL_THRESHOLD = 50;
/** Width of the invisible zone around each margin line that starts a drag. */
export const GRAB_ZONE_WIDTH = 32;

export interface Size {
  width: number;
  height: number;
}

/** Display pixels per point, horizontally and vertically. */
export interface ScaleFactors {
  sx: number;
  sy: number;
}

export function scaleFactors(display: Size, visual: Size): ScaleFactors {
  return { sx: display.width / visual.width, sy: display.height / visual.height };
}

/** Position of each margin line in display pixels from the editor's left or top edge. */
export function marginLinePositions(bounds: CropBounds, display: Size, { sx, sy }: ScaleFactors): CropBounds {
  return {
    left: bounds.left * sx,
    right: display.width - bounds.right * sx,
    top: bounds.top * sy,
    bottom: display.height - bounds.bottom * sy,
  };
}

export type CoordinateConversionErrorType = 'invalid_container_rect' | 'invalid_coordinates' | 'invalid_scale_factors';

/** A pointer position that cannot be turned into page points; the move is dropped. */
export class CoordinateConversionError extends Error {
  constructor(
    message: string,
    readonly type: CoordinateConversionErrorType,
  ) {
    super(message);
    this.name = 'CoordinateConversionError';
  }
}

interface EditorRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** The pointer (client pixels) in points of the displayed page. */
export function clientToPagePoint(
  clientX: number,
  clientY: number,
  rect: EditorRect,
  { sx, sy }: ScaleFactors,
): { x: number; y: number } {
  if (!(rect.width > 0) || !(rect.height > 0)) {
    throw new CoordinateConversionError('Invalid container rectangle provided', 'invalid_container_rect');
  }
  if (!Number.isFinite(clientX) || !Number.isFinite(clientY)) {
    throw new CoordinateConversionError('Invalid mouse coordinates provided', 'invalid_coordinates');
  }
  if (!Number.isFinite(sx) || !Number.isFinite(sy) || sx <= 0 || sy <= 0) {
    throw new CoordinateConversionError('Invalid scale factors provided', 'invalid_scale_factors');
  }
  const x = (clientX - rect.left) / sx;
  const y = (clientY - rect.top) / sy;
  if (!Number.isFinite(x) || !Number.isFinite(y)) {
    throw new CoordinateConversionError('Invalid canvas coordinates provided', 'invalid_coordinates');
  }
  return { x, y };
}

function clamp(value: number, min: number, max: number): number {
  return Math.max(min, Math.min(max, value));
}

/**
 * The margins with `edge` moved to the pointer at `point` (page points from the
 * top-left), never closer than 20 points to the opposite margin.
 */
export function dragMargin(bounds: CropBounds, edge: MarginEdge, point: { x: number; y: number }, visual: Size): CropBounds {
  switch (edge) {
    case 'left':
      return { ...bounds, left: clamp(point.x, 0, visual.width - bounds.right - MIN_VISIBLE_POINTS) };
    case 'right':
      return { ...bounds, right: clamp(visual.width - point.x, 0, visual.width - bounds.left - MIN_VISIBLE_POINTS) };
    case 'top':
      return { ...bounds, top: clamp(point.y, 0, visual.height - bounds.bottom - MIN_VISIBLE_POINTS) };
    case 'bottom':
      return { ...bounds, bottom: clamp(visual.height - point.y, 0, visual.height - bounds.top - MIN_VISIBLE_POINTS) };
  }
}

/**
 * Moves an edge's line by `dx`, `dy` points (y up, as arrow keys give them), with the limits of a
 * drag; the move across the line's direction is ignored.
 */
export function nudgeMargin(bounds: CropBounds, edge: MarginEdge, dx: number, dy: number, visual: Size): CropBounds {
  const line = {
    x: edge === 'left' ? bounds.left + dx : visual.width - bounds.right + dx,
    y: edge === 'top' ? bounds.top - dy : visual.height - bounds.bottom - dy,
  };
  return dragMargin(bounds, edge, line, visual);
}

/** Width of the margin on screen, in display pixels. */
export function marginDisplaySize(bounds: CropBounds, edge: MarginEdge, { sx, sy }: ScaleFactors): number {
  return edge === 'left' || edge === 'right' ? bounds[edge] * sx : bounds[edge] * sy;
}

export function measurementPlacement(displaySize: number): 'inside' | 'outside' {
  return displaySize <= OUTSIDE_LABEL_THRESHOLD ? 'outside' : 'inside';
}
