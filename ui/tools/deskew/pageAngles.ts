import type { AngleMap } from './deskewStore';

/** The slider's range and step, degrees; the nudge buttons may go beyond the range. */
export const SLIDER_MIN = -20;
export const SLIDER_MAX = 20;
export const ANGLE_STEP = 0.1;
/** Angles this close count as the same (the badge's colour, "Align to detected angle"). */
export const SAME_ANGLE = 0.01;

export function angleOf(angles: AngleMap, pageIndex: number): number {
  return angles[pageIndex] ?? 0;
}

/** The angle detected for a page from its detected-axis entry; undefined when never detected. */
export function detectedAngleOf(axis: number | undefined): number | undefined {
  return axis === undefined ? undefined : -axis;
}

/**
 * The angle one step up or down. Steps of 0.1 are not exact in binary, so the sum is rounded to
 * whole hundred-millionths: after 0.7 and one step down the page reads 0.10° and is corrected,
 * instead of holding 0.0999999... and being left as it is.
 */
export function nudged(angle: number, direction: 1 | -1): number {
  return Math.round((angle + direction * ANGLE_STEP) * 1e8) / 1e8;
}

/**
 * Angles smaller than this in magnitude leave the page as it is in the saved file (0.1 itself
 * is corrected), so the screen turns only the pages the file will turn.
 */
export const STRAIGHTEN_DEAD_BAND = 0.1;

/** "+1.25°", "-0.44°", "0.00°": the badge on the current page, as precise as the "Angle" value. */
export function badgeText(angle: number): string {
  return `${angle > 0 ? '+' : ''}${angle.toFixed(2)}°`;
}

/** Whether the saved file turns the page: the angle is outside the dead band. */
export function isCorrected(angle: number): boolean {
  return Math.abs(angle) >= STRAIGHTEN_DEAD_BAND;
}

/** The turn the page is shown with: its angle where the file turns it, else none. */
export function previewTurn(angle: number): number {
  return isCorrected(angle) ? angle : 0;
}

export function isLevel(angle: number): boolean {
  return Math.abs(angle) < SAME_ANGLE;
}

/** The button under the badge: what it offers for the page, if anything. */
export type PageAction = 'processing' | 'align' | 'detect' | null;

export function pageActionFor(angle: number, detected: number | undefined, isDetecting: boolean): PageAction {
  if (isDetecting) return 'processing';
  if (detected === undefined) return 'detect';
  return Math.abs(angle - detected) > SAME_ANGLE ? 'align' : null;
}

