import { useCallback, useEffect, useRef, useState } from 'react';
import { isCancellation } from '../../app/download';
import type { useErrorHandler } from '../../app/errors';
import { useAppContext } from '../../app/state';
import { detectEmptyPages } from './deletePagesService';
import { useDeletionStore } from './deletionStore';
import { contentThresholdFor } from './sensitivity';
import { emptyPagesNotice } from './emptyPagesNotice';

type ErrorHandler = ReturnType<typeof useErrorHandler>;

/**
 * "Find Empty Pages": measures every page in the engine and adds the blank ones to the marks
 * (marks already set stay); finding none is a notice, not a failure. Leaving the screen cancels a search still running, so its result
 * can never mark the pages of a file opened meanwhile.
 */
export function useEmptyPageDetection(sensitivity: number, errors: ErrorHandler) {
  const { state } = useAppContext();
  const { pdfDocument } = state;
  const [isDetecting, setIsDetecting] = useState(false);
  const [progress, setProgress] = useState(0);
  const [notice, setNotice] = useState<string | null>(null);
  const running = useRef<AbortController | null>(null);

  useEffect(() => () => running.current?.abort(), []);

  const findEmptyPages = useCallback(async () => {
    if (!pdfDocument || running.current) return;
    const controller = new AbortController();
    running.current = controller;
    setIsDetecting(true);
    setProgress(0);
    setNotice(null);
    errors.clearGlobalError();
    errors.clearError();
    try {
      const pages = await detectEmptyPages(pdfDocument, contentThresholdFor(sensitivity), setProgress, controller.signal);
      useDeletionStore.getState().markPages(pages);
      setNotice(emptyPagesNotice(pages, sensitivity));
    } catch (failure) {
      if (!isCancellation(failure)) {
        errors.handleError(failure instanceof Error ? failure : new Error('Failed to detect empty pages'), 'processing');
      }
    } finally {
      running.current = null;
      if (!controller.signal.aborted) {
        setIsDetecting(false);
        setProgress(0);
      }
    }
  }, [pdfDocument, sensitivity, errors]);

  return { isDetecting, progress, notice, findEmptyPages };
}
