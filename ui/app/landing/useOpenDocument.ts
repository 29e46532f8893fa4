import { useCallback, useRef } from 'react';
import { isCancellation } from '../../bridge';
import { pdfService } from '../../render/pdfService';
import { loadAskingPassword } from '../files/loadAskingPassword';
import { useErrorHandler } from '../errors';
import { useAppContext, type OpenedFile } from '../state';

/** The failure's own text, as the landing page shows it. */
function loadErrorOf(failure: unknown): string {
  return failure instanceof Error && failure.message ? failure.message : 'Failed to load PDF';
}

export interface OpenDocumentOptions {
  /** Also put the load error into the application state's global error. */
  showGlobalError?: boolean;
}

/** Parses a picked file and makes it the application's opened document. */
export function useOpenDocument({ showGlobalError = false }: OpenDocumentOptions = {}) {
  const { dispatch } = useAppContext();
  const { handleError, clearError, retry, error } = useErrorHandler();
  const lastFile = useRef<OpenedFile | null>(null);

  const openDocument = useCallback(
    async (file: OpenedFile) => {
      lastFile.current = file;
      clearError();
      dispatch({ type: 'SET_ERROR', payload: null });
      dispatch({ type: 'SET_PROCESSING', payload: true });
      try {
        const document = await loadAskingPassword(file);
        dispatch({ type: 'SET_PDF_FILE', payload: file });
        dispatch({ type: 'SET_PDF_DOCUMENT', payload: { document, totalPages: pdfService.getPageCount(document) } });
      } catch (failure) {
        // The user would not give the password: nothing went wrong, nothing opened.
        if (isCancellation(failure)) return;
        // The friendly message leads; the load failure's own words ("Failed to load PDF: the file
        // is empty", ...) say what is wrong with this file, so they go under it as they are.
        handleError(failure, 'upload', { showGlobalError, globalMessage: loadErrorOf(failure), details: loadErrorOf(failure) });
      } finally {
        dispatch({ type: 'SET_PROCESSING', payload: false });
      }
    },
    [dispatch, handleError, clearError, showGlobalError],
  );

  /** Opens the file of the failed attempt again. */
  const retryOpen = useCallback(() => {
    const file = lastFile.current;
    if (file) void retry(() => openDocument(file));
  }, [retry, openDocument]);

  return {
    openDocument,
    /** The friendly message the failure is classified as. */
    error: error?.message ?? null,
    /** The failure's own text ("Failed to load PDF: ..."). */
    loadError: error ? loadErrorOf(error.error) : null,
    /** The same text, for the details under the friendly message. */
    errorDetails: error?.details ?? null,
    localError: error,
    clearError,
    retryOpen,
  };
}
