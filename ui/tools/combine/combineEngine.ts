import { jobs, type DocumentHandle } from '../../bridge';
import { apiJson } from '../../bridge/transport';
import type { EngineFile, ProcessingOptions } from '../../app/download';
import type { CombineConfig } from './combineSettingsStore';

/** Sheet points, origin at the sheet's lower-left corner, y upwards. */
export interface SlotRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface SheetSlot {
  /** 0-based source page; -1 for a virtual slot. */
  sourcePageIndex: number;
  isVirtual: boolean;
  targetRect: SlotRect;
  /** 90: the page turned a quarter turn clockwise (2-up); 0: upright (4-up). */
  rotation: number;
}

export interface SheetLayout {
  combinedPageIndex: number;
  sourcePages: SheetSlot[];
}

/**
 * The sheets of the combined document as the engine lays them out for the first page's size and
 * the page count, the same computation the output uses. `problem` (and no layouts) when the
 * settings leave no space for content.
 */
export interface SheetPlan {
  sheetWidth: number;
  sheetHeight: number;
  rows: number;
  columns: number;
  sheetCount: number;
  layouts: SheetLayout[];
  problem?: string;
}

export function fetchSheetPlan(document: DocumentHandle, config: CombineConfig, signal?: AbortSignal): Promise<SheetPlan> {
  return apiJson<SheetPlan>('POST', `documents/${encodeURIComponent(document.documentId)}/combine-layouts`, { config }, signal);
}

/** Flattening uses this quality factor when the caller names none. */
const DEFAULT_FLATTEN_SCALE = 6;

/**
 * The opened file combined in the engine and, when asked, flattened at the chosen quality in the
 * same job (combining 0-50, flattening 50-100). Stops when the signal fires.
 */
export function combineFile(
  fileId: string,
  config: CombineConfig,
  flatten: boolean,
  { dpi, abortSignal }: ProcessingOptions,
  onProgress: (progress: number) => void,
): Promise<EngineFile> {
  return jobs.run<EngineFile>(
    'combine',
    { fileId, config, ...(flatten && { flatten: true, scale: dpi ?? DEFAULT_FLATTEN_SCALE }) },
    { signal: abortSignal, onProgress },
  );
}
