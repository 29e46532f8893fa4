import { createStore } from '../../app/state';

/** Four lengths in points, one per side. */
export interface Sides {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export type LayoutMode = '2up' | '4up';
export type SpacingMode = 'evenly' | 'minimize' | 'maximize';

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
  /** Takes a "combine" configuration's fields as they are; ranges are checked when combining. */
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
    if (config.tool !== 'combine' || !config.combineConfig) return;
    set(combineConfigOf(config.combineConfig));
  },
}));
