import { ErrorAlert, LocalErrorAlert, type LocalError } from '../../app/errors';
import { useAppContext } from '../../app/state';

interface DeleteErrorStripProps {
  localError: LocalError | null;
  onDismissLocal: () => void;
  onRetry: () => void;
}

/** The application's error and the screen's own one (with its retry), each dismissible. */
export function DeleteErrorStrip({ localError, onDismissLocal, onRetry }: DeleteErrorStripProps) {
  const { state, dispatch } = useAppContext();
  if (!state.error && !localError) return null;
  return (
    <div className="space-y-2">
      {state.error && (
        <ErrorAlert title="Application Error" message={state.error} onDismiss={() => dispatch({ type: 'SET_ERROR', payload: null })} />
      )}
      <LocalErrorAlert error={localError} onDismiss={onDismissLocal} onRetry={onRetry} />
    </div>
  );
}
