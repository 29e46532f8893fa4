import type { QualityFactor } from './qualityFactors';

export interface ProcessingOptions {
  /** Quality factor; present only when flattening. */
  dpi?: QualityFactor;
  abortSignal?: AbortSignal;
}

/**
 * What a tool hands to the download dialog and to tool chaining: produce the result PDF bytes,
 * flattened or not. Progress goes to the tool itself, which passes it back to the dialog.
 */
export type ProcessingOperation = (flatten: boolean, options: ProcessingOptions) => Promise<Uint8Array>;

/** A cancelled operation ends quietly: it is never reported to the user. */
export function isCancellation(error: unknown): boolean {
  if (!(error instanceof Error)) return false;
  return error.name === 'AbortError' || error.message.includes('cancelled');
}
