import { createStore, registerToolSettingsReset } from '../../app/state';
import { ConfigReader } from '../../app/processing-config/configReader';

/** Four lengths in points, one per side. */
export interface Sides {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export const LAYOUT_MODES = ['2up', '4up'] as const;
export const SPACING_MODES = ['evenly', 'minimize', 'maximize'] as const;
export type LayoutMode = (typeof LAYOUT_MODES)[number];
export type SpacingMode = (typeof SPACING_MODES)[number];

export interface CombineDecorations {
  drawPageOutline: boolean;
  drawSeparators: boolean;
}

/** The combine tool's settings, exactly as the engine and the processing configuration take them. */
export interface CombineConfig {
  layoutMode: LayoutMode;
  pageCrop: Sides;
  pagePadding: Sides;
  borderSize: Sides;
  spacingMode: SpacingMode;
  decorations: CombineDecorations;
}

/** The processing configuration record of the tool. */
export interface CombineProcessingConfig {
  tool: string;
  version?: number;
  /** As typed by the user when loaded: read through `combineConfigFromConfig`. */
  combineConfig?: CombineConfig;
}

export interface CombineSettingsStore extends CombineConfig {
  /** Key of the file these settings belong to; null before any file. */
  currentFileId: string | null;
  setLayoutMode: (layoutMode: LayoutMode) => void;
  setPageCrop: (pageCrop: Sides) => void;
  setPagePadding: (pagePadding: Sides) => void;
  setBorderSize: (borderSize: Sides) => void;
  setSpacingMode: (spacingMode: SpacingMode) => void;
  setDecorations: (decorations: CombineDecorations) => void;
  /** Defaults and no file. */
  reset: () => void;
  /** Defaults for a file other than the one the settings belong to; the same file keeps them. */
  initializeSession: (fileKey: string) => void;
  /**
   * Takes a "combine" configuration (see `combineConfigFromConfig`); ranges are checked when
   * combining. Other tools' configurations are ignored.
   */
  loadConfig: (config: CombineProcessingConfig) => void;
}

const NO_SIDES: Sides = { left: 0, right: 0, top: 0, bottom: 0 };

export function defaultCombineConfig(): CombineConfig {
  return {
    layoutMode: '2up',
    pageCrop: { ...NO_SIDES },
    pagePadding: { ...NO_SIDES },
    borderSize: { ...NO_SIDES },
    spacingMode: 'evenly',
    decorations: { drawPageOutline: false, drawSeparators: false },
  };
}

/** The six configuration fields of the store's state. */
export function combineConfigOf(settings: CombineConfig): CombineConfig {
  const { layoutMode, pageCrop, pagePadding, borderSize, spacingMode, decorations } = settings;
  return { layoutMode, pageCrop, pagePadding, borderSize, spacingMode, decorations };
}

function sidesFrom(sides: ConfigReader): Sides {
  return { left: sides.number('left', 0), right: sides.number('right', 0), top: sides.number('top', 0), bottom: sides.number('bottom', 0) };
}

/**
 * The settings of a "combine" configuration, or null for another tool's. Missing fields (the
 * whole `combineConfig` included) take their defaults; a value of the wrong kind, or a mode the
 * tool does not have, fails naming the field. Lengths are taken whatever their size: the
 * combining reports the ones out of range.
 */
export function combineConfigFromConfig(config: CombineProcessingConfig): CombineConfig | null {
  if (config.tool !== 'combine') return null;
  const fields = ConfigReader.nested(config.combineConfig, 'combineConfig');
  const defaults = defaultCombineConfig();
  const decorations = fields.record('decorations');
  return {
    layoutMode: fields.choice('layoutMode', LAYOUT_MODES, defaults.layoutMode),
    pageCrop: sidesFrom(fields.record('pageCrop')),
    pagePadding: sidesFrom(fields.record('pagePadding')),
    borderSize: sidesFrom(fields.record('borderSize')),
    spacingMode: fields.choice('spacingMode', SPACING_MODES, defaults.spacingMode),
    decorations: {
      drawPageOutline: decorations.boolean('drawPageOutline', defaults.decorations.drawPageOutline),
      drawSeparators: decorations.boolean('drawSeparators', defaults.decorations.drawSeparators),
    },
  };
}

export function buildCombineProcessingConfig(settings: CombineConfig): Required<CombineProcessingConfig> {
  return { tool: 'combine', version: 1, combineConfig: combineConfigOf(settings) };
}

export const useCombineSettingsStore = createStore<CombineSettingsStore>((set, get) => ({
  ...defaultCombineConfig(),
  currentFileId: null,
  setLayoutMode: (layoutMode) => set({ layoutMode }),
  setPageCrop: (pageCrop) => set({ pageCrop }),
  setPagePadding: (pagePadding) => set({ pagePadding }),
  setBorderSize: (borderSize) => set({ borderSize }),
  setSpacingMode: (spacingMode) => set({ spacingMode }),
  setDecorations: (decorations) => set({ decorations }),
  reset: () => set({ ...defaultCombineConfig(), currentFileId: null }),
  initializeSession: (fileKey) => {
    if (get().currentFileId === fileKey) return;
    set({ ...defaultCombineConfig(), currentFileId: fileKey });
  },
  loadConfig: (config) => {
    const loaded = combineConfigFromConfig(config);
    if (loaded) set(loaded);
  },
}));

registerToolSettingsReset(() => useCombineSettingsStore.getState().reset());
