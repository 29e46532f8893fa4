import { jobs } from '../../bridge';

/** How the split chooses its cuts: pages clicked or typed, every N pages, bookmarks, or size. */
export type SplitMode = 'pages' | 'every' | 'bookmarks' | 'size';

export const SPLIT_MODE_LABELS: Record<SplitMode, string> = {
  pages: 'At chosen pages',
  every: 'Every N pages',
  bookmarks: 'At bookmarks',
  size: 'By file size',
};

/** One part of a split the engine planned: pages `start` to `end` and its file's name without ".pdf". */
export interface PlannedPart {
  start: number;
  end: number;
  name: string;
}

export interface SplitPlan {
  parts: PlannedPart[];
  /** Pages that alone are larger than the size asked for, each a part of its own. */
  oversizedPages: number[];
}

/** The split points that start a part every `pagesPerPart` pages: 1 + n, 1 + 2n, ... (as the engine cuts). */
export function splitPointsEvery(pageCount: number, pagesPerPart: number): number[] {
  const step = Math.max(1, Math.floor(pagesPerPart));
  const points: number[] = [];
  for (let start = 1 + step; start <= pageCount; start += step) points.push(start);
  return points;
}

/** Megabytes as the engine counts them for a size limit: powers of 1000, so either convention holds. */
export function megabytesToBytes(megabytes: number): number {
  return Math.round(megabytes * 1_000_000);
}

/** The engine's plan of a split at the bookmarks of `level` or into parts of at most `maxBytes`. */
export function planSplit(
  fileId: string,
  request: { mode: 'bookmarks'; level: number } | { mode: 'size'; maxBytes: number },
  signal?: AbortSignal,
): Promise<SplitPlan> {
  return jobs.run<SplitPlan>('split-plan', { fileId, ...request }, { signal });
}
