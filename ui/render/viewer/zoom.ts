// Zoom of the page viewer: the zoom modes and their scales, the zoom buttons
// and the zoom box. A scale is CSS pixels per PDF point.

import type { CssPixels } from './virtualWindow';
import type { PageSize } from './pageItems';

export const MIN_SCALE = 0.1;
export const MAX_SCALE = 5;
export const SCALE_STEP = 0.1;
/** Bounds of the zoom box, in percent. */
export const MIN_ZOOM_PERCENT = 10;
export const MAX_ZOOM_PERCENT = 500;

export type ZoomMode = 'auto' | 'actual' | 'width' | 'fit' | '50%' | '100%' | '200%' | 'manual';
export type ViewMode = 'single' | 'split';

export const ZOOM_MODE_OPTIONS: readonly { value: ZoomMode; label: string }[] = [
  { value: 'auto', label: 'Auto Zoom' },
  { value: 'actual', label: 'Actual Size' },
  { value: 'width', label: 'Page Width' },
  { value: 'fit', label: 'Page Fit' },
  { value: '50%', label: '50%' },
  { value: '100%', label: '100%' },
  { value: '200%', label: '200%' },
  { value: 'manual', label: 'User defined' },
];

export const VIEW_MODE_OPTIONS: readonly { value: ViewMode; label: string }[] = [
  { value: 'single', label: 'Original only' },
  { value: 'split', label: 'Original and Result' },
];

/** The "Zoom:" list: "User defined" is offered only while it is the active mode. */
export function zoomModeOptions(active: ZoomMode): { value: ZoomMode; label: string }[] {
  return ZOOM_MODE_OPTIONS.filter((option) => option.value !== 'manual' || active === 'manual');
}

/** Width a page may take: the page area less its margins, halved in split mode for the two views. */
export function availableWidth(pageAreaWidth: CssPixels, viewMode: ViewMode): CssPixels {
  return viewMode === 'split' ? pageAreaWidth / 2 - 32 : pageAreaWidth - 64;
}

export interface ZoomInputs {
  readonly mode: ZoomMode;
  /** The scale in effect now; kept by "manual" and while sizes are unknown. */
  readonly currentScale: number;
  /** The first page's size in points, undefined until known. */
  readonly firstPage: PageSize | undefined;
  readonly pageAreaWidth: CssPixels;
  readonly pageAreaHeight: CssPixels;
  readonly viewMode: ViewMode;
}

/**
 * The scale for the zoom mode. The automatic modes depend on the first page
 * only. A page area too small for its margins would give a zero or negative
 * scale, so computed scales never go below the smallest zoom.
 */
export function scaleForZoomMode({
  mode,
  currentScale,
  firstPage,
  pageAreaWidth,
  pageAreaHeight,
  viewMode,
}: ZoomInputs): number {
  if (firstPage === undefined || !(firstPage.width > 0 && firstPage.height > 0) || pageAreaWidth <= 0) {
    return mode === 'auto' ? 1 : currentScale;
  }
  if (mode === 'manual') return currentScale;
  const widthScale = availableWidth(pageAreaWidth, viewMode) / firstPage.width;
  return Math.max(MIN_SCALE, automaticScale(mode, widthScale, (pageAreaHeight - 40) / firstPage.height));
}

function automaticScale(mode: Exclude<ZoomMode, 'manual'>, widthScale: number, heightScale: number): number {
  switch (mode) {
    case 'auto':
      return Math.min(1, widthScale);
    case 'width':
      return widthScale;
    case 'fit':
      return 0.95 * Math.min(widthScale, heightScale);
    case 'actual':
    case '100%':
      return 1;
    case '50%':
      return 0.5;
    case '200%':
      return 2;
  }
}

/** Drops the binary noise of adding tenths (0.2 + 0.1) without snapping the scale to a grid. */
function withoutFloatNoise(value: number): number {
  return Math.round(value * 1e6) / 1e6;
}

export function clampScale(scale: number): number {
  return Math.min(MAX_SCALE, Math.max(MIN_SCALE, scale));
}

/** "Zoom In": 0.1 more, at most 5. */
export function zoomIn(scale: number): number {
  return clampScale(withoutFloatNoise(scale + SCALE_STEP));
}

/** "Zoom Out": 0.1 less, at least 0.1. */
export function zoomOut(scale: number): number {
  return clampScale(withoutFloatNoise(scale - SCALE_STEP));
}

/** What the zoom box shows for a scale, e.g. "100%". */
export function formatZoomPercent(scale: number): string {
  return `${Math.round(scale * 100)}%`;
}

/**
 * Reads the zoom box: the text without "%" as a whole number of percent,
 * clamped to 10..500, gives the new manual scale. Returns undefined when the
 * text is not a number, in which case the box shows the scale again.
 */
export function parseZoomInput(text: string): number | undefined {
  const percent = Number.parseInt(text.replace(/%/g, '').trim(), 10);
  if (Number.isNaN(percent)) return undefined;
  return Math.min(MAX_ZOOM_PERCENT, Math.max(MIN_ZOOM_PERCENT, percent)) / 100;
}
