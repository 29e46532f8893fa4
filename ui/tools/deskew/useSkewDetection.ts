import { useCallback } from 'react';
import type { DocumentHandle, ProxyHandle } from '../../bridge';
import { useErrorHandler } from '../../app/errors';
import { detectSkewAngle } from './deskewService';
import { useDeskewStore } from './deskewStore';

/**
 * Detection of one page or of all of them, one at a time (every detection control is disabled
 * while one runs). Detection runs only when the user asks, never on opening or changing page.
 */
export function useSkewDetection(document: DocumentHandle | null, proxy: ProxyHandle | null, pageCount: number) {
  const { handleError, clearError, error } = useErrorHandler();

  const detectPage = useCallback(
    async (pageNumber: number) => {
      if (!document) return;
      const store = useDeskewStore.getState();
      store.setDetecting(true);
      let angle = 0;
      try {
        angle = await detectSkewAngle({ proxy, document }, pageNumber);
      } catch {
        // An unexpected failure leaves the page level, as an undetectable page is.
      }
      store.setDetected(pageNumber - 1, angle);
      store.setDetecting(false);
    },
    [document, proxy],
  );

  const detectAllPages = useCallback(async () => {
    if (!document) return;
    const store = useDeskewStore.getState();
    clearError();
    store.setDetecting(true, 0);
    try {
      for (let page = 1; page <= pageCount; page++) {
        store.setDetected(page - 1, await detectSkewAngle({ proxy, document }, page));
        store.setDetectionProgress(Math.round((page / pageCount) * 100));
      }
    } catch (failure) {
      // Pages done so far keep their angles.
      handleError(failure, 'deskew-batch');
    } finally {
      store.setDetecting(false, 0);
    }
  }, [document, proxy, pageCount, handleError, clearError]);

  return { detectPage, detectAllPages, error, clearError };
}
