import { createStore } from '../../app/state';
import { normaliseTurn, selectionAfterClick, type ClickModifiers, type Turn } from './pageTurns';

export interface RotationStore {
  /** Page (1-based) to its turn beyond the stored rotation; pages not listed are not turned. */
  turns: Readonly<Record<number, Turn>>;
  selected: ReadonlySet<number>;
  /** The page clicked last, where a Shift-click starts. */
  anchor: number | null;
  /** File key of the document the turns belong to. */
  currentFileId: string | null;
  /** Adds `angle` (degrees clockwise) to the turn of each page. */
  turnPages: (pages: Iterable<number>, angle: number) => void;
  clickPage: (page: number, modifiers: ClickModifiers) => void;
  setSelection: (pages: Iterable<number>) => void;
  reset: () => void;
  /** Turns belong to one file: another file key starts afresh, the same key keeps them. */
  initializeSession: (fileKey: string) => void;
}

const NOTHING: ReadonlySet<number> = new Set();

export const useRotationStore = createStore<RotationStore>((set, get) => ({
  turns: {},
  selected: NOTHING,
  anchor: null,
  currentFileId: null,
  turnPages: (pages, angle) =>
    set((state) => {
      const turns = { ...state.turns };
      for (const page of pages) turns[page] = normaliseTurn((turns[page] ?? 0) + angle);
      return { turns };
    }),
  clickPage: (page, modifiers) =>
    set((state) => ({ selected: selectionAfterClick(state.selected, state.anchor, page, modifiers), anchor: page })),
  setSelection: (pages) => set({ selected: new Set(pages) }),
  reset: () => set({ turns: {}, selected: NOTHING, anchor: null, currentFileId: null }),
  initializeSession: (fileKey) => {
    if (get().currentFileId === fileKey) return;
    set({ turns: {}, selected: NOTHING, anchor: null, currentFileId: fileKey });
  },
}));
