/** What the password dialog is asked: which file, and whether the last password failed. */
export interface PasswordRequest {
  fileName: string;
  wrongPassword: boolean;
}

/** Answers the password typed, or null when the user cancels. */
export type PasswordPrompt = (request: PasswordRequest) => Promise<string | null>;

let shownPrompt: PasswordPrompt | null = null;

/**
 * The dialog mounted in the frame answers every request to open a protected file, whichever
 * screen opens it. Returns the function that takes it away again.
 */
export function providePasswordPrompt(prompt: PasswordPrompt): () => void {
  shownPrompt = prompt;
  return () => {
    if (shownPrompt === prompt) shownPrompt = null;
  };
}

/** Asks the user for the password; with no dialog mounted the answer is "cancelled". */
export function askForPassword(request: PasswordRequest): Promise<string | null> {
  return shownPrompt ? shownPrompt(request) : Promise.resolve(null);
}
