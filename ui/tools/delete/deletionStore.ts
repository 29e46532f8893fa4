import { createStore } from '../../app/state';

export interface DeletionStore {
  /** 1-based page numbers marked for deletion. */
  deletedPages: ReadonlySet<number>;
  /** True while the download's processing step runs. */
  isDeletingPages: boolean;
  /** File key of the document the marks belong to. */
  currentFileId: string | null;
  togglePageDeletion: (page: number) => void;
  /** Marks pages 1 to `pageCount`. */
  selectAll: (pageCount: number) => void;
  clearSelection: () => void;
  /** Marks exactly these pages (typed in the Pages field). */
  setDeletedPages: (pages: readonly number[]) => void;
  /** Adds marks, keeping those already set. */
  markPages: (pages: readonly number[]) => void;
  setIsDeletingPages: (deleting: boolean) => void;
  reset: () => void;
  /** Marks belong to one file: another file key starts without marks, the same key keeps them. */
  initializeSession: (fileKey: string) => void;
}

const NO_MARKS: ReadonlySet<number> = new Set();

/** Lives for the whole run, so marks survive leaving the tool and coming back with the same file. */
export const useDeletionStore = createStore<DeletionStore>((set, get) => ({
  deletedPages: NO_MARKS,
  isDeletingPages: false,
  currentFileId: null,
  togglePageDeletion: (page) =>
    set((state) => {
      const next = new Set(state.deletedPages);
      if (!next.delete(page)) next.add(page);
      return { deletedPages: next };
    }),
  selectAll: (pageCount) => set({ deletedPages: new Set(Array.from({ length: pageCount }, (_, index) => index + 1)) }),
  clearSelection: () => set({ deletedPages: NO_MARKS }),
  setDeletedPages: (pages) => set({ deletedPages: new Set(pages) }),
  markPages: (pages) => set((state) => ({ deletedPages: new Set([...state.deletedPages, ...pages]) })),
  setIsDeletingPages: (deleting) => set({ isDeletingPages: deleting }),
  reset: () => set({ deletedPages: NO_MARKS, isDeletingPages: false, currentFileId: null }),
  initializeSession: (fileKey) => {
    if (get().currentFileId === fileKey) return;
    set({ deletedPages: NO_MARKS, currentFileId: fileKey });
  },
}));

/** The unmarked pages in document order: what a deletion keeps. */
export function pagesToKeep(pageCount: number, deletedPages: ReadonlySet<number>): number[] {
  return Array.from({ length: pageCount }, (_, index) => index + 1).filter((page) => !deletedPages.has(page));
}
