import { useCallback, useEffect, useRef, useState } from 'react';
import { savePdf } from '../files';
import { isCancellation, type ProcessingOperation } from './processingOperation';
import type { QualityFactor } from './qualityFactors';

export interface SaveRequest {
  fileName: string;
  flatten: boolean;
  qualityFactor: QualityFactor;
  operation?: ProcessingOperation;
  resultBytes?: Uint8Array;
}

/**
 * Produces the result and writes it where the user picks in the save dialog. One save runs at a
 * time; its cancellation signal is dropped only by its own cleanup, so a newer save keeps its own.
 */
export function useResultSave(onSaved: () => void) {
  const [isSaving, setIsSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const runningSave = useRef<AbortController | null>(null);

  const cancel = useCallback(() => {
    runningSave.current?.abort();
    runningSave.current = null;
    setIsSaving(false);
  }, []);

  // Removing the dialog cancels whatever it was producing.
  useEffect(() => () => runningSave.current?.abort(), []);

  const save = useCallback(
    async ({ fileName, flatten, qualityFactor, operation, resultBytes }: SaveRequest) => {
      setError(null);
      setIsSaving(true);
      const controller = new AbortController();
      runningSave.current = controller;
      try {
        const bytes = operation
          ? await operation(
              flatten,
              flatten ? { dpi: qualityFactor, abortSignal: controller.signal } : { abortSignal: controller.signal },
            )
          : resultBytes;
        // An operation that ignores its signal must still not open a save dialog after a cancel.
        if (controller.signal.aborted || !bytes) return;
        const outcome = await savePdf(bytes, fileName);
        if (outcome.status === 'saved') onSaved();
      } catch (failure) {
        if (isCancellation(failure)) return;
        setError(failure instanceof Error && failure.message ? failure.message : 'Failed to save PDF');
      } finally {
        setIsSaving(false);
        if (runningSave.current === controller) runningSave.current = null;
      }
    },
    [onSaved],
  );

  return { isSaving, error, clearError: () => setError(null), save, cancel };
}
