import { createStore } from '../createStore';

export interface SplitPointStore {
  /** Page numbers (1-based) after which the document is split; unique and ascending. */
  splitPoints: number[];
  reset: () => void;
}

export const useSplitPointStore = createStore<SplitPointStore>((set) => ({
  splitPoints: [],
  reset: () => set({ splitPoints: [] }),
}));
