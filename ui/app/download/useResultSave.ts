import { useCallback, useEffect, useRef, useState } from 'react';
import { detailsOf } from '../../bridge/errors';
import { savePdf } from '../files';
import { isCancellation, releaseResult, type ProcessingOperation, type SaveSource } from './processingOperation';
import type { QualityFactor } from './qualityFactors';

export interface SaveRequest {
  fileName: string;
  flatten: boolean;
  qualityFactor: QualityFactor;
  /** Passed on to the operation (ProcessingOptions.searchable). */
  searchable?: boolean;
  operation?: ProcessingOperation;
  /** A result the tool already holds (and keeps: it is not released here). */
  result?: SaveSource;
}

/**
 * Produces the result and writes it where the user picks in the save dialog. One save runs at a
 * time; its cancellation signal is dropped only by its own cleanup, so a newer save keeps its own.
 * A result the operation produced is released once written or abandoned.
 */
export function useResultSave(onSaved: () => void) {
  const [isSaving, setIsSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // What the engine said about the failure, for "Show details".
  const [errorDetails, setErrorDetails] = useState<string | null>(null);
  const runningSave = useRef<AbortController | null>(null);

  const cancel = useCallback(() => {
    runningSave.current?.abort();
    runningSave.current = null;
    setIsSaving(false);
  }, []);

  // Removing the dialog cancels whatever it was producing.
  useEffect(() => () => runningSave.current?.abort(), []);

  const save = useCallback(
    async ({ fileName, flatten, qualityFactor, searchable, operation, result }: SaveRequest) => {
      setError(null);
      setErrorDetails(null);
      setIsSaving(true);
      const controller = new AbortController();
      runningSave.current = controller;
      let produced: SaveSource | undefined;
      try {
        if (operation) {
          produced = await operation(
            flatten,
            {
              ...(flatten ? { dpi: qualityFactor } : {}),
              ...(searchable ? { searchable } : {}),
              abortSignal: controller.signal,
            },
          );
        }
        const source = produced ?? result;
        // An operation that ignores its signal must still not open a save dialog after a cancel.
        if (controller.signal.aborted || !source) return;
        const outcome = await savePdf(source, fileName);
        if (outcome.status === 'saved') onSaved();
      } catch (failure) {
        if (isCancellation(failure)) return;
        setError(failure instanceof Error && failure.message ? failure.message : 'Failed to save PDF');
        setErrorDetails(detailsOf(failure) ?? null);
      } finally {
        releaseResult(produced);
        setIsSaving(false);
        if (runningSave.current === controller) runningSave.current = null;
      }
    },
    [onSaved],
  );

  const clearError = () => {
    setError(null);
    setErrorDetails(null);
  };
  return { isSaving, error, errorDetails, clearError, save, cancel };
}
