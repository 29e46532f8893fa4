import type { ProcessingConfig } from '../../app/processing-config';
import { ConfigReader } from '../../app/processing-config/configReader';

/** What Make Searchable is asked to do. */
export interface OcrSettings {
  /** Installed languages joined by '+', "eng" or "eng+deu". */
  language: string;
  /** Turn pages shown sideways or upside down upright first. */
  rotatePages: boolean;
  /** Read also the pages that already have text. */
  force: boolean;
}

export const DEFAULT_OCR_SETTINGS: OcrSettings = { language: 'eng', rotatePages: true, force: false };

/** The mark a page carries in the viewer: whether it has real text or is a scan. */
export function pageMark(hasText: boolean | undefined): 'has text' | 'scanned' | null {
  if (hasText === undefined) return null;
  return hasText ? 'has text' : 'scanned';
}

/**
 * The page being read while the job reports `progress` (0 to 100) over `pageCount` pages: the
 * engine reports after each page, so k pages done of n is k x 100 / n.
 */
export function pageInProgress(progress: number, pageCount: number): number {
  if (pageCount <= 0) return 0;
  const done = Math.floor((Math.max(0, Math.min(100, progress)) * pageCount) / 100);
  return Math.min(pageCount, done + 1);
}

/** How many of the pages will be read with these settings: the scans, or every page when forced. */
export function pagesToRead(hasText: readonly boolean[], force: boolean): number {
  return force ? hasText.length : hasText.filter((text) => !text).length;
}

/** The tool's processing configuration record, as `apply` and batches read it. */
export const OCR_CONFIG_TOOL = 'ocr';

export interface OcrProcessingConfig extends ProcessingConfig {
  tool: typeof OCR_CONFIG_TOOL;
  version: 1;
  ocrConfig: OcrSettings;
}

export function buildOcrConfig(settings: OcrSettings): OcrProcessingConfig {
  return { tool: OCR_CONFIG_TOOL, version: 1, ocrConfig: { ...settings } };
}

/**
 * The settings an "ocr" configuration carries, or null for another tool's. Missing fields take
 * their defaults; a field of the wrong kind fails naming it, as the engine refuses it too.
 */
export function ocrSettingsFromConfig(config: ProcessingConfig): OcrSettings | null {
  if (config.tool !== OCR_CONFIG_TOOL) return null;
  const settings = ConfigReader.nested(config.ocrConfig, 'ocrConfig');
  return {
    language: settings.string('language', DEFAULT_OCR_SETTINGS.language),
    rotatePages: settings.boolean('rotatePages', DEFAULT_OCR_SETTINGS.rotatePages),
    force: settings.boolean('force', DEFAULT_OCR_SETTINGS.force),
  };
}
