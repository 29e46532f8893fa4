import { errorMessageOf } from '../errors/classifyError';

// The engine's load failures read "Failed to load PDF: <reason>".
const LOAD_FAILURE_PREFIX = /^Failed to load PDF:?\s*/;

/**
 * The one message for a document that would not open: the file's name and what is wrong with it
 * ("Could not open report.pdf: the file is damaged and cannot be repaired.").
 */
export function loadFailureMessage(fileName: string, failure: unknown): string {
  const reason = errorMessageOf(failure).replace(LOAD_FAILURE_PREFIX, '').replace(/\.$/, '').trim();
  return reason ? `Could not open ${fileName}: ${reason}.` : `Could not open ${fileName}.`;
}
