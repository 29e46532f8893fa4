import { createStore } from '../createStore';

export interface PageOrderStore {
  /** 0-based page indexes in their new order. */
  pageOrder: number[];
  /** File key of the document the order belongs to. */
  currentFileId: string | null;
  reset: () => void;
}

export const usePageOrderStore = createStore<PageOrderStore>((set) => ({
  pageOrder: [],
  currentFileId: null,
  reset: () => set({ pageOrder: [], currentFileId: null }),
}));
