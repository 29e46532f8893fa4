import { createStore } from '../createStore';

export interface PageOrderStore {
  /** 0-based page indexes in their new order: entry i is the page shown at position i + 1. */
  pageOrder: number[];
  /** File key of the document the order belongs to. */
  currentFileId: string | null;
  /** Takes the key and the order only for another file, so a return to the screen keeps the order. */
  initializeSession: (fileKey: string, order: number[]) => void;
  setPageOrder: (order: number[]) => void;
  reset: () => void;
}

export const usePageOrderStore = createStore<PageOrderStore>((set, get) => ({
  pageOrder: [],
  currentFileId: null,
  initializeSession: (fileKey, order) => {
    if (get().currentFileId !== fileKey) set({ currentFileId: fileKey, pageOrder: order });
  },
  setPageOrder: (order) => set({ pageOrder: order }),
  reset: () => set({ pageOrder: [], currentFileId: null }),
}));
