import { useCallback, useState } from 'react';
import { useAppContext } from '../state/AppContext';
import { classifyError, userMessageFor, type ErrorType } from './classifyError';

export interface LocalError {
  hasError: true;
  error: unknown;
  errorType: ErrorType;
  message: string;
  details: string | null;
}

export interface HandleErrorOptions {
  /** The message itself where the screen knows better than the classification (a file that would not open). */
  message?: string;
  /** Also put the message into the application state's global error. */
  showGlobalError?: boolean;
  /** The global error's text when it should differ from the local user message. */
  globalMessage?: string;
  /** The tool's own detail text, shown collapsed under the message. */
  details?: string;
}

/** One per screen: turns failures into the screen's local error (and optionally the global one). */
export function useErrorHandler() {
  const { dispatch } = useAppContext();
  const [error, setError] = useState<LocalError | null>(null);

  const handleError = useCallback(
    (failure: unknown, context?: string, options: HandleErrorOptions = {}): LocalError => {
      const errorType = classifyError(failure, context);
      const local: LocalError = {
        hasError: true,
        error: failure,
        errorType,
        message: options.message ?? userMessageFor(failure, errorType),
        details: options.details ?? null,
      };
      setError(local);
      if (options.showGlobalError) dispatch({ type: 'SET_ERROR', payload: options.globalMessage ?? local.message });
      return local;
    },
    [dispatch],
  );

  const clearError = useCallback(() => setError(null), []);
  const clearGlobalError = useCallback(() => dispatch({ type: 'SET_ERROR', payload: null }), [dispatch]);

  const withErrorHandling = useCallback(
    <A extends unknown[], R>(step: (...args: A) => Promise<R> | R, context?: string, options?: HandleErrorOptions) =>
      async (...args: A): Promise<R | undefined> => {
        setError(null);
        try {
          return await step(...args);
        } catch (failure) {
          handleError(failure, context, options);
          return undefined;
        }
      },
    [handleError],
  );

  const retry = useCallback(
    async <R>(step: () => Promise<R> | R): Promise<R> => {
      setError(null);
      clearGlobalError();
      return step();
    },
    [clearGlobalError],
  );

  return { error, handleError, clearError, clearGlobalError, withErrorHandling, retry };
}
