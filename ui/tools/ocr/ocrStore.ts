import { createStore } from '../../app/state';
import type { ProcessingConfig } from '../../app/processing-config';
import { DEFAULT_OCR_SETTINGS, ocrSettingsFromConfig, type OcrSettings } from './ocrSettings';

export interface OcrState {
  settings: OcrSettings;
  /** Each page's kind once the engine has told it, in page order. */
  hasText: boolean[] | null;
  /** The installed languages; "eng" until the engine has listed them. */
  languages: string[];
}

interface OcrActions {
  setSettings: (changes: Partial<OcrSettings>) => void;
  setHasText: (hasText: boolean[] | null) => void;
  setLanguages: (languages: string[]) => void;
  /** Replaces the settings with an "ocr" configuration's; any other is ignored. */
  loadConfig: (config: ProcessingConfig) => void;
  /** A new document, "Upload New", or the screen closing. */
  reset: () => void;
}

const INITIAL: OcrState = { settings: DEFAULT_OCR_SETTINGS, hasText: null, languages: ['eng'] };

export const useOcrStore = createStore<OcrState & OcrActions>((set) => ({
  ...INITIAL,
  setSettings: (changes) => set((state) => ({ settings: { ...state.settings, ...changes } })),
  setHasText: (hasText) => set({ hasText }),
  setLanguages: (languages) => set({ languages }),
  loadConfig: (config) => {
    const settings = ocrSettingsFromConfig(config);
    if (settings) set({ settings });
  },
  reset: () => set((state) => ({ ...INITIAL, languages: state.languages })),
}));
