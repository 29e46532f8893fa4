import { files } from '../../bridge';
import type { SaveSource } from '../files';
import type { QualityFactor } from './qualityFactors';

export type { SaveSource };

export interface ProcessingOptions {
  /** Quality factor; present only when flattening. */
  dpi?: QualityFactor;
  /**
   * The result's scanned pages get a text layer: with flattening "Keep text searchable" (the
   * page images read again), without it Straighten's "Make text searchable".
   */
  searchable?: boolean;
  abortSignal?: AbortSignal;
}

/**
 * What a tool hands to the download dialog and to tool chaining: produce the result, flattened
 * or not, as bytes or as a file the engine holds (a job's `{fileId, name, size}`, so large
 * results never travel through the page). Progress goes to the tool itself, which passes it
 * back to the dialog.
 *
 * The result belongs to the receiver: an engine file is a new handle that the dialog releases
 * once saved and that chaining makes the opened file. An operation must therefore never return
 * the handle of the opened file itself.
 */
export type ProcessingOperation = (flatten: boolean, options: ProcessingOptions) => Promise<SaveSource>;

/** A cancelled operation ends quietly: it is never reported to the user. */
export function isCancellation(error: unknown): boolean {
  if (!(error instanceof Error)) return false;
  return error.name === 'AbortError' || error.message.includes('cancelled');
}

/** The size of a result, when it is known without fetching it. */
export function resultSize(source: SaveSource): number | undefined {
  if (source instanceof Uint8Array) return source.length;
  return 'size' in source && typeof source.size === 'number' ? source.size : undefined;
}

/** Lets go of a result no one will use; engine files are freed, bytes need nothing. */
export function releaseResult(source: SaveSource | undefined): void {
  if (source && !(source instanceof Uint8Array)) files.release(source.fileId).catch(() => undefined);
}
