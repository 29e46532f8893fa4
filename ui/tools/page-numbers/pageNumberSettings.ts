import { createStore, registerToolSettingsReset } from '../../app/state';
import type { ProcessingConfig } from '../../app/processing-config';
import { NUMERAL_STYLE_LABELS, type NumeralStyle } from './pageNumberText';

export type PageNumberPosition = `${'bottom' | 'top'}-${'left' | 'center' | 'right'}`;

export const PAGE_NUMBER_POSITIONS: readonly PageNumberPosition[] = [
  'bottom-center', 'bottom-left', 'bottom-right', 'top-center', 'top-left', 'top-right',
];

/** How the numbers look, what they read and where they sit. */
export interface PageNumberConfig {
  /** Points, 6 to 72. */
  fontSize: number;
  isBold: boolean;
  isItalic: boolean;
  /** Points from the page's displayed bottom edge to the number's baseline (at the top: from the top edge to the capitals' top). */
  bottomMargin: number;
  /** "{n}" and "{total}" are replaced: "Page {n} of {total}". */
  format: string;
  style: NumeralStyle;
  /** The number of the first numbered page. */
  start: number;
  /** The first page (1-based) to number. */
  fromPage: number;
  /** Whether the pages before `fromPage` count. */
  countSkipped: boolean;
  position: PageNumberPosition;
  /** "#rrggbb". */
  color: string;
  /** Also write the document's page labels. */
  setPageLabels: boolean;
}

export const MIN_FONT_SIZE = 6;
export const MAX_FONT_SIZE = 72;

export const DEFAULT_PAGE_NUMBER_CONFIG: PageNumberConfig = {
  fontSize: 12,
  isBold: false,
  isItalic: false,
  bottomMargin: 20,
  format: '{n}',
  style: 'arabic',
  start: 1,
  fromPage: 1,
  countSkipped: false,
  position: 'bottom-center',
  color: '#000000',
  setPageLabels: false,
};

/** The fields a configuration carries only when they differ from today's numbering. */
const OPTIONAL_FIELDS = ['format', 'style', 'start', 'fromPage', 'countSkipped', 'position', 'color', 'setPageLabels'] as const;

/** The tool's processing configuration record. */
export const PAGE_NUMBER_CONFIG_TOOL = 'page-number';

export interface PageNumberProcessingConfig extends ProcessingConfig {
  tool: typeof PAGE_NUMBER_CONFIG_TOOL;
  version: 1;
  pageNumberConfig: PageNumberConfig;
}

/** The record of the settings; options left as they were are not written, so the record reads as before them. */
export function buildPageNumberConfig(settings: PageNumberConfig): PageNumberProcessingConfig {
  const record: Partial<PageNumberConfig> = { ...settings };
  for (const field of OPTIONAL_FIELDS) {
    if (record[field] === DEFAULT_PAGE_NUMBER_CONFIG[field]) delete record[field];
  }
  return { tool: PAGE_NUMBER_CONFIG_TOOL, version: 1, pageNumberConfig: record as PageNumberConfig };
}

function invalid(reason: string): never {
  throw new Error(`Invalid page number settings: ${reason}`);
}

function numberField(record: Record<string, unknown>, field: keyof PageNumberConfig): number {
  const value = record[field] ?? DEFAULT_PAGE_NUMBER_CONFIG[field];
  if (typeof value !== 'number' || !Number.isFinite(value)) invalid(`"${field}" must be a number`);
  return value;
}

function textField(record: Record<string, unknown>, field: keyof PageNumberConfig): string {
  const value = record[field] ?? DEFAULT_PAGE_NUMBER_CONFIG[field];
  if (typeof value !== 'string') invalid(`"${field}" must be text`);
  return value;
}

function wholeField(record: Record<string, unknown>, field: 'start' | 'fromPage'): number {
  const value = numberField(record, field);
  if (!Number.isInteger(value) || value < 1 || value > 1_000_000) invalid(`"${field}" must be a whole number from 1 to 1000000`);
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
  const format = textField(fields, 'format');
  if (!format.includes('{n}')) invalid('"format" must hold {n}');
  const style = textField(fields, 'style');
  if (!(style in NUMERAL_STYLE_LABELS)) {
    invalid('"style" must be arabic, roman-lower, roman-upper, letters-lower or letters-upper');
  }
  const position = textField(fields, 'position');
  if (!(PAGE_NUMBER_POSITIONS as readonly string[]).includes(position)) {
    invalid('"position" must be bottom-center, bottom-left, bottom-right, top-center, top-left or top-right');
  }
  const color = textField(fields, 'color');
  if (!/^#[0-9a-fA-F]{6}$/.test(color)) invalid('"color" must be #rrggbb');
  return {
    fontSize,
    isBold: flagField(fields, 'isBold'),
    isItalic: flagField(fields, 'isItalic'),
    bottomMargin: numberField(fields, 'bottomMargin'),
    format,
    style: style as NumeralStyle,
    start: wholeField(fields, 'start'),
    fromPage: wholeField(fields, 'fromPage'),
    countSkipped: flagField(fields, 'countSkipped'),
    position: position as PageNumberPosition,
    color,
    setPageLabels: flagField(fields, 'setPageLabels'),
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
  const { fontSize, isBold, isItalic, bottomMargin, format, style, start, fromPage, countSkipped, position, color, setPageLabels } =
    store;
  return { fontSize, isBold, isItalic, bottomMargin, format, style, start, fromPage, countSkipped, position, color, setPageLabels };
}
