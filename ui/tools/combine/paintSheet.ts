import type { CombineConfig } from './combineSettingsStore';
import type { SheetSlot, SlotRect } from './combineEngine';

const BACKGROUND = '#ffffff';
const GUIDES_BACKGROUND = '#e0f2fe';
const EMPTY_FILL = '#f3f4f6';
const EMPTY_TEXT = '#9ca3af';
const DECORATION = '#9ca3af';
const BORDER_GUIDE = '#a855f7';
const PADDING_GUIDE = '#f59e0b';
const LINE_WIDTH = 0.5;
const SEPARATOR_DASH = [3, 3];
const GUIDE_DASH = [5, 3];

/** Enough of a canvas context to draw a sheet; the browser's 2D context is one. */
export type SheetContext = Pick<
  CanvasRenderingContext2D,
  | 'save'
  | 'restore'
  | 'setTransform'
  | 'translate'
  | 'rotate'
  | 'fillRect'
  | 'strokeRect'
  | 'fillText'
  | 'beginPath'
  | 'moveTo'
  | 'lineTo'
  | 'stroke'
  | 'setLineDash'
  | 'drawImage'
  | 'fillStyle'
  | 'strokeStyle'
  | 'lineWidth'
  | 'font'
  | 'textAlign'
  | 'textBaseline'
>;

/** A rendered source page: the image and its pixel size. */
export interface SlotImage {
  image: CanvasImageSource;
  width: number;
  height: number;
}

export interface SheetScene {
  width: number;
  height: number;
  rows: number;
  columns: number;
  slots: readonly SheetSlot[];
  /** The rendered page of each slot, by position in `slots`; virtual slots have none. */
  images: readonly (SlotImage | undefined)[];
  config: CombineConfig;
  showGuides: boolean;
  /** Device pixels per sheet point (zoom x pixel ratio). */
  pixelScale: number;
}

/** The slot's rectangle in canvas space: sheet points, y downwards. */
function canvasRect(rect: SlotRect, sheetHeight: number) {
  return { left: rect.x, top: sheetHeight - rect.y - rect.height, width: rect.width, height: rect.height };
}

function hasAny(sides: CombineConfig['pageCrop']): boolean {
  return sides.left !== 0 || sides.right !== 0 || sides.top !== 0 || sides.bottom !== 0;
}

function drawEmpty(ctx: SheetContext, slot: ReturnType<typeof canvasRect>, pixelScale: number) {
  ctx.fillStyle = EMPTY_FILL;
  ctx.fillRect(slot.left, slot.top, slot.width, slot.height);
  ctx.fillStyle = EMPTY_TEXT;
  // 16 screen pixels whatever the zoom.
  ctx.font = `${16 / pixelScale}px sans-serif`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText('Empty', slot.left + slot.width / 2, slot.top + slot.height / 2);
}

function drawPage(ctx: SheetContext, scene: SheetScene, slot: SheetSlot, image: SlotImage) {
  const rect = canvasRect(slot.targetRect, scene.height);
  // The crop, measured in sheet points, taken off the image at its own scale.
  const { pageCrop } = scene.config;
  const factor = image.width / scene.width;
  const sx = pageCrop.left * factor;
  const sy = pageCrop.top * factor;
  const sw = image.width - (pageCrop.left + pageCrop.right) * factor;
  const sh = image.height - (pageCrop.top + pageCrop.bottom) * factor;
  if (slot.rotation === 90) {
    // A quarter turn clockwise: the image's top-left corner at the slot's top-right corner.
    ctx.save();
    ctx.translate(rect.left + rect.width, rect.top);
    ctx.rotate(Math.PI / 2);
    ctx.drawImage(image.image, sx, sy, sw, sh, 0, 0, rect.height, rect.width);
    ctx.restore();
  } else {
    ctx.drawImage(image.image, sx, sy, sw, sh, rect.left, rect.top, rect.width, rect.height);
  }
}

function line(ctx: SheetContext, x1: number, y1: number, x2: number, y2: number) {
  ctx.beginPath();
  ctx.moveTo(x1, y1);
  ctx.lineTo(x2, y2);
  ctx.stroke();
}

/** Separators at the equal divisions of the sheet, whatever the slots hold. */
function drawSeparators(ctx: SheetContext, scene: SheetScene) {
  ctx.save();
  ctx.strokeStyle = DECORATION;
  ctx.lineWidth = LINE_WIDTH;
  ctx.setLineDash(SEPARATOR_DASH);
  for (let i = 1; i < scene.columns; i++) {
    const x = (scene.width / scene.columns) * i;
    line(ctx, x, 0, x, scene.height);
  }
  for (let i = 1; i < scene.rows; i++) {
    const y = (scene.height / scene.rows) * i;
    line(ctx, 0, y, scene.width, y);
  }
  ctx.restore();
}

function drawGuides(ctx: SheetContext, scene: SheetScene) {
  const { borderSize: border, pagePadding: padding } = scene.config;
  ctx.save();
  ctx.lineWidth = LINE_WIDTH;
  ctx.setLineDash(GUIDE_DASH);
  if (hasAny(border)) {
    ctx.strokeStyle = BORDER_GUIDE;
    ctx.strokeRect(border.left, border.top, scene.width - border.left - border.right, scene.height - border.top - border.bottom);
  }
  if (hasAny(padding)) {
    ctx.strokeStyle = PADDING_GUIDE;
    for (const slot of scene.slots) {
      if (slot.isVirtual) continue;
      const rect = canvasRect(slot.targetRect, scene.height);
      ctx.strokeRect(
        rect.left - padding.left,
        rect.top - padding.top,
        rect.width + padding.left + padding.right,
        rect.height + padding.top + padding.bottom,
      );
    }
  }
  ctx.restore();
}

/** Draws one sheet of the combined document in sheet points, y downwards. */
export function paintSheet(ctx: SheetContext, scene: SheetScene): void {
  ctx.setTransform(scene.pixelScale, 0, 0, scene.pixelScale, 0, 0);
  ctx.fillStyle = scene.showGuides ? GUIDES_BACKGROUND : BACKGROUND;
  ctx.fillRect(0, 0, scene.width, scene.height);
  scene.slots.forEach((slot, index) => {
    const rect = canvasRect(slot.targetRect, scene.height);
    if (slot.isVirtual) {
      drawEmpty(ctx, rect, scene.pixelScale);
      return;
    }
    const image = scene.images[index];
    if (image) drawPage(ctx, scene, slot, image);
    if (scene.config.decorations.drawPageOutline) {
      ctx.save();
      ctx.strokeStyle = DECORATION;
      ctx.lineWidth = LINE_WIDTH;
      ctx.strokeRect(rect.left, rect.top, rect.width, rect.height);
      ctx.restore();
    }
  });
  if (scene.config.decorations.drawSeparators) drawSeparators(ctx, scene);
  if (scene.showGuides) drawGuides(ctx, scene);
}

/**
 * The largest image worth rendering for a slot: 1.5 times its displayed size in device pixels,
 * width and height swapped for a turned slot (the page is rendered upright).
 */
export function slotRenderBox(slot: SheetSlot, pixelScale: number): { maxWidth: number; maxHeight: number } {
  const width = slot.targetRect.width * pixelScale * 1.5;
  const height = slot.targetRect.height * pixelScale * 1.5;
  return slot.rotation === 90 ? { maxWidth: height, maxHeight: width } : { maxWidth: width, maxHeight: height };
}
