/** Blank-page sensitivity: the share of ink, in percent, below which a page counts as empty. */
export const MIN_SENSITIVITY = 0.1;
export const MAX_SENSITIVITY = 5;
export const SENSITIVITY_STEP = 0.1;
export const DEFAULT_SENSITIVITY = 1;

/** A slider value on the 0.1 grid, within the range (the slider's own strings can carry float noise). */
export function clampSensitivity(value: number): number {
  if (!Number.isFinite(value)) return DEFAULT_SENSITIVITY;
  const stepped = Math.round(value * 10) / 10;
  return Math.min(MAX_SENSITIVITY, Math.max(MIN_SENSITIVITY, stepped));
}

/** Marks a page as blank when less than this share of its pixels carries ink. */
export function contentThresholdFor(sensitivityPercent: number): number {
  return sensitivityPercent / 100;
}
