import { createStore, registerToolSettingsReset } from '../../app/state';
import type { ProcessingConfig } from '../../app/processing-config';

/** How the numbers look and where they sit; the same for every page. */
export interface PageNumberConfig {
  /** Points, 6 to 72. */
  fontSize: number;
  isBold: boolean;
  isItalic: boolean;
  /** Points from the page's displayed bottom edge to the number's baseline. */
  bottomMargin: number;
}

export const MIN_FONT_SIZE = 6;
export const MAX_FONT_SIZE = 72;

export const DEFAULT_PAGE_NUMBER_CONFIG: PageNumberConfig = {
  fontSize: 12,
  isBold: false,
  isItalic: false,
  bottomMargin: 20,
};

/** The tool's processing configuration record. */
export const PAGE_NUMBER_CONFIG_TOOL = 'page-number';

export interface PageNumberProcessingConfig extends ProcessingConfig {
  tool: typeof PAGE_NUMBER_CONFIG_TOOL;
  version: 1;
  pageNumberConfig: PageNumberConfig;
}

export function buildPageNumberConfig(settings: PageNumberConfig): PageNumberProcessingConfig {
  return { tool: PAGE_NUMBER_CONFIG_TOOL, version: 1, pageNumberConfig: { ...settings } };
}

function invalid(reason: string): never {
  throw new Error(`Invalid page number settings: ${reason}`);
}

function numberField(record: Record<string, unknown>, field: keyof PageNumberConfig): number {
  const value = record[field] ?? DEFAULT_PAGE_NUMBER_CONFIG[field];
  if (typeof value !== 'number' || !Number.isFinite(value)) invalid(`"${field}" must be a number`);
  return value;
}

function flagField(record: Record<string, unknown>, field: keyof PageNumberConfig): boolean {
  const value = record[field] ?? DEFAULT_PAGE_NUMBER_CONFIG[field];
  if (typeof value !== 'boolean') invalid(`"${field}" must be true or false`);
  return value;
}

/**
 * The settings a configuration carries, or null for another tool's configuration. Missing
 * fields take their defaults; fields of the wrong kind fail with "Invalid page number settings:
 * <reason>", so that the dialog shows the fault instead of the screen drawing nonsense (the
 * engine refuses the same values).
 */
export function settingsFromConfig(config: ProcessingConfig): PageNumberConfig | null {
  if (config.tool !== PAGE_NUMBER_CONFIG_TOOL) return null;
  const record = config.pageNumberConfig ?? {};
  if (typeof record !== 'object' || record === null || Array.isArray(record)) invalid('expected a record');
  const fields = record as Record<string, unknown>;
  const fontSize = numberField(fields, 'fontSize');
  if (fontSize < MIN_FONT_SIZE || fontSize > MAX_FONT_SIZE) invalid('"fontSize" must be from 6 to 72');
  return {
    fontSize,
    isBold: flagField(fields, 'isBold'),
    isItalic: flagField(fields, 'isItalic'),
    bottomMargin: numberField(fields, 'bottomMargin'),
  };
}

export interface PageNumberSettingsStore extends PageNumberConfig {
  update: (changes: Partial<PageNumberConfig>) => void;
  /** Replaces the settings with a "page-number" configuration's; any other is ignored. */
  loadConfig: (config: ProcessingConfig) => void;
  reset: () => void;
}

export const usePageNumberSettingsStore = createStore<PageNumberSettingsStore>((set) => ({
  ...DEFAULT_PAGE_NUMBER_CONFIG,
  update: (changes) => set(changes),
  loadConfig: (config) => {
    const settings = settingsFromConfig(config);
    if (settings) set(settings);
  },
  reset: () => set(DEFAULT_PAGE_NUMBER_CONFIG),
}));

registerToolSettingsReset(() => usePageNumberSettingsStore.getState().reset());

/** The plain settings out of the store's record. */
export function currentSettings(store: PageNumberConfig): PageNumberConfig {
  const { fontSize, isBold, isItalic, bottomMargin } = store;
  return { fontSize, isBold, isItalic, bottomMargin };
}
