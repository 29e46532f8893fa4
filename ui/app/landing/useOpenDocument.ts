import { useCallback, useRef } from 'react';
import { isCancellation } from '../../bridge';
import { pdfService } from '../../render/pdfService';
import { loadAskingPassword } from '../files/loadAskingPassword';
import { loadFailureMessage } from '../files/loadFailure';
import { useErrorHandler } from '../errors';
import { useAppContext, type OpenedFile } from '../state';

/** Parses a picked file and makes it the application's opened document. */
export function useOpenDocument() {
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
        // Said once, on the landing page: the file's name and what is wrong with it.
        handleError(failure, 'upload', { message: loadFailureMessage(file.name, failure) });
      } finally {
        dispatch({ type: 'SET_PROCESSING', payload: false });
      }
    },
    [dispatch, handleError, clearError],
  );

  /** Opens the file of the failed attempt again. */
  const retryOpen = useCallback(() => {
    const file = lastFile.current;
    if (file) void retry(() => openDocument(file));
  }, [retry, openDocument]);

  return {
    openDocument,
    /** What went wrong with the file that would not open, naming it. */
    error: error?.message ?? null,
    localError: error,
    clearError,
    retryOpen,
  };
}
