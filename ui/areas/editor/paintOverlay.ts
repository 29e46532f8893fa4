// Paints one page's overlay: the regions, their delete buttons and handles,
// and the rubber band of a region being drawn. Coordinates are display pixels;
// the caller has scaled the context for the device pixel ratio.

import { deleteButtonRect, deleteCrossLines, handleSquares } from '../geometry/controls';
import type { Region } from '../geometry/effectArea';
import type { PixelRect } from '../geometry/units';
import {
  DELETE_BUTTON_FILL,
  DELETE_CROSS_COLOR,
  DELETE_CROSS_WIDTH,
  HANDLE_FILL,
  HANDLE_OUTLINE,
  HANDLE_OUTLINE_WIDTH,
  REGION_STYLE,
  RUBBER_BAND_DASH,
  RUBBER_BAND_FILL,
  RUBBER_BAND_STROKE,
  RUBBER_BAND_WIDTH,
  SELECTED_REGION_STYLE,
  type RegionStyle,
} from './regionStyle';

export type RegionStyleOverride<R extends Region> = (record: R, isSelected: boolean) => Partial<RegionStyle> | undefined;
export type RegionContentPainter<R extends Region> = (
  context: CanvasRenderingContext2D,
  record: R,
  rectangle: PixelRect,
) => void;

export interface PaintedRegion<R extends Region> {
  readonly record: R;
  /** Where it is shown, display pixels. */
  readonly rect: PixelRect;
}

export interface OverlayScene<R extends Region> {
  readonly width: number;
  readonly height: number;
  /** The visible regions in list order. */
  readonly regions: readonly PaintedRegion<R>[];
  readonly selectedId: string | null | undefined;
  readonly isReadOnly: boolean;
  readonly lockAspectRatio: boolean;
  readonly rubberBand?: PixelRect;
  readonly renderRegionStyle?: RegionStyleOverride<R>;
  readonly renderRegionContent?: RegionContentPainter<R>;
}

function strokeRect(context: CanvasRenderingContext2D, rect: PixelRect, color: string, width: number) {
  // A canvas ignores a zero width and would keep the previous one.
  if (width <= 0) return;
  context.strokeStyle = color;
  context.lineWidth = width;
  context.strokeRect(rect.x, rect.y, rect.width, rect.height);
}

function paintDeleteButton(context: CanvasRenderingContext2D, region: PixelRect) {
  const button = deleteButtonRect(region);
  context.fillStyle = DELETE_BUTTON_FILL;
  context.fillRect(button.x, button.y, button.width, button.height);
  context.strokeStyle = DELETE_CROSS_COLOR;
  context.lineWidth = DELETE_CROSS_WIDTH;
  context.beginPath();
  for (const [from, to] of deleteCrossLines(button)) {
    context.moveTo(from.x, from.y);
    context.lineTo(to.x, to.y);
  }
  context.stroke();
}

function paintHandles(context: CanvasRenderingContext2D, region: PixelRect, lockAspectRatio: boolean) {
  for (const square of handleSquares(region, lockAspectRatio)) {
    context.fillStyle = HANDLE_FILL;
    context.fillRect(square.x, square.y, square.width, square.height);
    strokeRect(context, square, HANDLE_OUTLINE, HANDLE_OUTLINE_WIDTH);
  }
}

/** The override's values where it gives them; an undefined value keeps the default. */
function withOverride(style: RegionStyle, override: Partial<RegionStyle> | undefined): RegionStyle {
  return {
    fillColor: override?.fillColor ?? style.fillColor,
    strokeColor: override?.strokeColor ?? style.strokeColor,
    lineWidth: override?.lineWidth ?? style.lineWidth,
  };
}

function paintRegion<R extends Region>(context: CanvasRenderingContext2D, scene: OverlayScene<R>, region: PaintedRegion<R>) {
  const { record, rect } = region;
  const isSelected = record.id === scene.selectedId;
  const style = withOverride(isSelected ? SELECTED_REGION_STYLE : REGION_STYLE, scene.renderRegionStyle?.(record, isSelected));

  if (scene.renderRegionContent) {
    context.save();
    context.beginPath();
    context.rect(rect.x, rect.y, rect.width, rect.height);
    context.clip();
    scene.renderRegionContent(context, record, rect);
    context.restore();
  } else {
    context.fillStyle = style.fillColor;
    context.fillRect(rect.x, rect.y, rect.width, rect.height);
  }
  strokeRect(context, rect, style.strokeColor, style.lineWidth);

  if (scene.isReadOnly) return;
  paintDeleteButton(context, rect);
  if (isSelected) paintHandles(context, rect, scene.lockAspectRatio);
}

function paintRubberBand(context: CanvasRenderingContext2D, band: PixelRect) {
  context.save();
  context.fillStyle = RUBBER_BAND_FILL;
  context.fillRect(band.x, band.y, band.width, band.height);
  context.setLineDash([...RUBBER_BAND_DASH]);
  strokeRect(context, band, RUBBER_BAND_STROKE, RUBBER_BAND_WIDTH);
  context.restore();
}

export function paintOverlay<R extends Region>(context: CanvasRenderingContext2D, scene: OverlayScene<R>): void {
  context.clearRect(0, 0, scene.width, scene.height);
  for (const region of scene.regions) paintRegion(context, scene, region);
  if (scene.rubberBand) paintRubberBand(context, scene.rubberBand);
}
