import { jobs } from '../../bridge';
import type { QualityFactor } from './qualityFactors';

/** A document the engine produced and holds; the page only gets its handle. */
export interface EngineFile {
  fileId: string;
  name: string;
  size: number;
}

export interface FlattenOptions {
  scale?: QualityFactor;
  /** "Keep text searchable": the page images then get a text layer of what they show. */
  searchable?: boolean;
  signal?: AbortSignal;
  onProgress?: (progress: number) => void;
}

/**
 * Secure Flattening of a file the engine holds: every page becomes one image at the quality
 * factor, so nothing of its former content can be recovered. The input file stays as it was.
 */
export function flattenFile(fileId: string, { scale, searchable, signal, onProgress }: FlattenOptions = {}): Promise<EngineFile> {
  return jobs.run<EngineFile>('flatten', { fileId, scale, searchable }, { signal, onProgress });
}
