/** The status texts of "Auto-detect & Sort" and how the panel colours them. */

export const STATUS_INITIALIZING = 'Initializing OCR...';
export const STATUS_ANALYZING = 'Analyzing results...';
export const STATUS_FAILED = 'Failed to detect page numbers. Please try again.';

export function scanningStatus(current: number, total: number): string {
  return `Scanning page ${current} of ${total}...`;
}

/** How long the progress layer stays after the scan: longer to read a verdict than a success. */
export const CLOSE_AFTER_SUCCESS_MS = 1500;
export const CLOSE_AFTER_VERDICT_MS = 2500;

export type StatusTone = 'failure' | 'success' | 'info';

/** Red for a failure, green once pages were reordered, blue for anything else. */
export function statusTone(status: string): StatusTone {
  if (status.includes('Failed')) return 'failure';
  if (status.includes('reordered')) return 'success';
  return 'info';
}

/** The progress layer's percentage: current / total, rounded. */
export function progressPercent(current: number, total: number): number {
  return total > 0 ? Math.round((current / total) * 100) : 0;
}
