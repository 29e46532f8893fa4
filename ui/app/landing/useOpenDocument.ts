import { useCallback } from 'react';
import { pdfService } from '../../render/pdfService';
import { errorMessageOf, useErrorHandler } from '../errors';
import { useAppContext, type OpenedFile } from '../state';

/** Parses a picked file and makes it the application's opened document. */
export function useOpenDocument() {
  const { dispatch } = useAppContext();
  const { handleError, clearError, error } = useErrorHandler();

  const openDocument = useCallback(
    async (file: OpenedFile) => {
      clearError();
      dispatch({ type: 'SET_ERROR', payload: null });
      dispatch({ type: 'SET_PROCESSING', payload: true });
      try {
        const document = await pdfService.loadPDF(file);
        dispatch({ type: 'SET_PDF_FILE', payload: file });
        dispatch({ type: 'SET_PDF_DOCUMENT', payload: { document, totalPages: pdfService.getPageCount(document) } });
      } catch (failure) {
        // The friendly message leads; the load failure's own words ("Failed to load PDF: the file
        // is empty", ...) say what is wrong with this file, so they go under it as they are.
        handleError(failure, 'upload', { details: errorMessageOf(failure) || undefined });
      } finally {
        dispatch({ type: 'SET_PROCESSING', payload: false });
      }
    },
    [dispatch, handleError, clearError],
  );

  return { openDocument, error: error?.message ?? null, errorDetails: error?.details ?? null, clearError };
}
