import { ErrorAlert } from './ErrorAlert';
import { errorTitleFor } from './classifyError';
import { say } from '../words';
import type { LocalError } from './useErrorHandler';

/** A screen's local error, titled by its kind ("Upload Error", "Processing Error", ...). */
export function LocalErrorAlert({ error, onDismiss, onRetry }: { error: LocalError | null; onDismiss?: () => void; onRetry?: () => void }) {
  if (!error) return null;
  return (
    <ErrorAlert
      type="error"
      title={say(errorTitleFor(error.errorType))}
      message={error.message}
      details={error.details}
      onDismiss={onDismiss}
      onRetry={onRetry}
    />
  );
}
