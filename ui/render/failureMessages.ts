import { isCancellation } from '../bridge';

/**
 * Runs an engine call and reports its failure as "<action>: <reason>". The engine already words
 * most failures this way, so a message that starts with the action passes through unchanged, as
 * do cancellations.
 */
export async function withFailureMessage<T>(action: string, call: () => Promise<T>): Promise<T> {
  try {
    return await call();
  } catch (error) {
    throw failureWithMessage(action, error);
  }
}

export function failureWithMessage(action: string, error: unknown): unknown {
  if (isCancellation(error)) return error;
  const reason = error instanceof Error && error.message ? error.message : 'Unknown error';
  if (reason.startsWith(`${action}:`)) return error;
  return new Error(`${action}: ${reason}`);
}
