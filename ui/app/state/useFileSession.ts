import { useEffect } from 'react';
import { useAppContext } from './AppContext';
import type { BoundStore } from './createStore';
import { fileKey } from './fileKey';

/** A tool store whose contents belong to one file. */
export interface FileSessionStore {
  currentFileId: string | null;
  initializeSession: (fileKey: string) => void;
}

/**
 * Keeps a tool store with the opened file: the same file keeps what was made for it, another
 * starts from the store's defaults. True once the store holds the opened file's session.
 */
export function useFileSession<T extends FileSessionStore>(useStore: BoundStore<T>): boolean {
  const { state } = useAppContext();
  const key = state.pdfFile ? fileKey(state.pdfFile) : null;
  useEffect(() => {
    if (key) useStore.getState().initializeSession(key);
  }, [key, useStore]);
  const sessionFileId = useStore((store) => store.currentFileId);
  return key !== null && sessionFileId === key;
}
