import type { ReactNode } from 'react';
import { ErrorAlert } from '../errors';
import { useAppContext } from '../state';

const PLACEMENT = {
  top: 'fixed left-1/2 top-16 z-50 w-full max-w-xl -translate-x-1/2 px-4',
  bottom: 'fixed bottom-6 left-1/2 z-50 w-full max-w-xl -translate-x-1/2 px-4',
} as const;

/** An alert laid over a workspace, centred below its toolbar (or above its bottom edge). */
export function FloatingAlert({ placement = 'top', children }: { placement?: keyof typeof PLACEMENT; children: ReactNode }) {
  return <div className={PLACEMENT[placement]}>{children}</div>;
}

/** The application's error over a workspace, dismissed back into the state. */
export function ApplicationErrorAlert() {
  const { state, dispatch } = useAppContext();
  if (!state.error) return null;
  return (
    <FloatingAlert>
      <ErrorAlert title="Application Error" message={state.error} onDismiss={() => dispatch({ type: 'SET_ERROR', payload: null })} />
    </FloatingAlert>
  );
}
