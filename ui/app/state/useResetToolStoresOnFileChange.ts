import { useLayoutEffect, useRef } from 'react';
import { useAppContext } from './AppContext';
import { fileKey } from './fileKey';
import { resetAllToolStores } from './resetAllToolStores';

/**
 * Resets the per-tool stores when the opened file becomes a different file or none.
 *
 * React applies all dispatches of one handler before it commits, so the comparison sees the
 * state before and after the whole handler: the header's tool switch (RESET_APP, then the same
 * file again) resets nothing. A layout effect runs before the screens' own effects, so a screen
 * that starts a session for the new file in an effect does not have it wiped afterwards.
 */
export function useResetToolStoresOnFileChange(): void {
  const { state } = useAppContext();
  const key = state.pdfFile ? fileKey(state.pdfFile) : null;
  const previousKey = useRef(key);

  useLayoutEffect(() => {
    if (previousKey.current === key) return;
    previousKey.current = key;
    resetAllToolStores();
  }, [key]);
}
