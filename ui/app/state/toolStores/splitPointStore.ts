import { createStore } from '../createStore';

export interface SplitPointStore {
  /** Page numbers (1-based) that start a new output document; unique and ascending. */
  splitPoints: number[];
  addSplitPoint: (page: number) => void;
  removeSplitPoint: (page: number) => void;
  /** Removes a present page, otherwise adds it. */
  toggleSplitPoint: (page: number) => void;
  setSplitPoints: (pages: number[]) => void;
  reset: () => void;
}

function withPage(points: number[], page: number): number[] {
  return points.includes(page) ? points : [...points, page].sort((a, b) => a - b);
}

export const useSplitPointStore = createStore<SplitPointStore>((set) => ({
  splitPoints: [],
  addSplitPoint: (page) => set((state) => ({ splitPoints: withPage(state.splitPoints, page) })),
  removeSplitPoint: (page) => set((state) => ({ splitPoints: state.splitPoints.filter((point) => point !== page) })),
  toggleSplitPoint: (page) =>
    set((state) => ({
      splitPoints: state.splitPoints.includes(page)
        ? state.splitPoints.filter((point) => point !== page)
        : withPage(state.splitPoints, page),
    })),
  setSplitPoints: (pages) => set({ splitPoints: [...new Set(pages)].sort((a, b) => a - b) }),
  reset: () => set({ splitPoints: [] }),
}));
