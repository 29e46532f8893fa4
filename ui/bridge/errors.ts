/** A request the router answered with a non-2xx status; the message is the router's own text. */
export class BridgeError extends Error {
  readonly status: number;

  constructor(message: string, status: number) {
    super(message);
    this.status = status;
  }
}

/**
 * Loading met a document protected by an open password: none was sent, or the one sent
 * (`wrongPassword`) does not open it. Screens ask for the password instead of showing the text.
 */
export class PasswordRequiredError extends BridgeError {
  readonly wrongPassword: boolean;

  constructor(message: string, status: number, wrongPassword: boolean) {
    super(message, status);
    this.wrongPassword = wrongPassword;
  }
}

/**
 * An operation the engine could not finish: the message is for the user, `details` what a
 * library said about the failure, shown collapsed under "Show details".
 */
export class EngineFailure extends Error {
  readonly details?: string;

  constructor(message: string, details?: string) {
    super(message);
    this.details = details;
  }
}

/** The details a failure carries for "Show details", if any. */
export function detailsOf(failure: unknown): string | undefined {
  return failure instanceof EngineFailure ? failure.details : undefined;
}

const CANCELLED_MESSAGE = 'Operation cancelled';

/** The error every cancelled operation ends with when the router did not supply its own. */
export function cancelledError(): Error {
  return new Error(CANCELLED_MESSAGE);
}

/** Cancellations pass through unwrapped and are never shown to the user. */
export function isCancellation(error: unknown): boolean {
  return (
    error instanceof Error && (error.name === 'AbortError' || error.message.includes('cancelled'))
  );
}

/**
 * Turns a failed answer into an error carrying the router's `{"error": ...}` text verbatim,
 * so messages such as "Failed to load PDF: ..." reach the screens unchanged.
 */
export async function errorFromResponse(response: Response): Promise<BridgeError> {
  let message = '';
  try {
    const body: unknown = await response.json();
    if (body && typeof body === 'object' && 'error' in body && typeof body.error === 'string') {
      message = body.error;
      if ('passwordRequired' in body && body.passwordRequired === true) {
        const wrong = 'wrongPassword' in body && body.wrongPassword === true;
        return new PasswordRequiredError(message, response.status, wrong);
      }
    }
  } catch {
    // Not JSON (a proxy or a crashed door): fall back to the status below.
  }
  return new BridgeError(message || `Request failed with status ${response.status}`, response.status);
}
