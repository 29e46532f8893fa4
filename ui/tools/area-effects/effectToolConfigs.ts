import type { AreaSettings, EffectMethod } from '../../app/state/toolStores/areaSettingsStore';

export type BorderHandling = 'global' | 'per-area';
export type ViewMode = 'single' | 'split';

/** What makes Hide Content, Save Toner and Add Text differ on their shared screen. */
export interface EffectToolConfig {
  title: string;
  description: string;
  allowedMethods: readonly EffectMethod[];
  defaultMethod: EffectMethod;
  /** The tool's route; without its slash it is the tool id. */
  seoKey: string;
  defaultViewMode: ViewMode;
  allowWholePageMode: boolean;
  borderHandling: BorderHandling;
  allowSplitView?: boolean;
  /** "Batch Apply" in the header, with the button's tooltip. */
  batchApplyTitle?: string;
  /** Saving takes out of the file what lies under the areas (true redaction). */
  redactsUnderAreas?: boolean;
}

export const HIDE_CONTENT_CONFIG: EffectToolConfig = {
  title: 'Hide Content',
  description: 'Redact sensitive information from your PDF',
  allowedMethods: ['cutout', 'blur', 'pixelate'],
  defaultMethod: 'blur',
  seoKey: '/hide',
  defaultViewMode: 'split',
  allowWholePageMode: false,
  borderHandling: 'global',
  redactsUnderAreas: true,
};

export const SAVE_TONER_CONFIG: EffectToolConfig = {
  title: 'Save Toner',
  description: 'Reduce ink usage with eco-friendly processing',
  allowedMethods: ['inner-outline'],
  defaultMethod: 'inner-outline',
  seoKey: '/save-toner',
  defaultViewMode: 'split',
  allowWholePageMode: true,
  borderHandling: 'global',
};

export const ADD_TEXT_CONFIG: EffectToolConfig = {
  title: 'Add Text',
  description: 'Overlay text on PDF pages',
  allowedMethods: ['add-text'],
  defaultMethod: 'add-text',
  seoKey: '/add-text',
  defaultViewMode: 'split',
  allowWholePageMode: false,
  borderHandling: 'per-area',
  batchApplyTitle: 'Apply current text to multiple files',
};

const CONFIGS_BY_TOOL_ID: Readonly<Record<string, EffectToolConfig>> = {
  hide: HIDE_CONTENT_CONFIG,
  'save-toner': SAVE_TONER_CONFIG,
  'add-text': ADD_TEXT_CONFIG,
};

export function effectToolConfigFor(toolId: string): EffectToolConfig {
  return CONFIGS_BY_TOOL_ID[toolId] ?? HIDE_CONTENT_CONFIG;
}

/** The tool id a configuration stands for: its route without the slash. */
export function toolIdOf(config: EffectToolConfig): string {
  return config.seoKey.replace(/^\//, '');
}

/**
 * Settings a tool's store gets whenever it starts on a document: its own method, and whole-page
 * mode where the tool offers it (so Save Toner opens covering every page).
 */
export function toolDefaults(config: EffectToolConfig): Pick<AreaSettings, 'effectMethod' | 'applicationMode'> {
  return {
    effectMethod: config.defaultMethod,
    applicationMode: config.allowWholePageMode ? 'whole-page' : 'draw-areas',
  };
}
