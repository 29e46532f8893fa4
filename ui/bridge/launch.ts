import { invoke } from './transport';

/**
 * Paths of the documents named on the program's command line, at its start or by a later
 * start, that no page has taken yet. Taking them empties the host's list.
 */
export function takeFiles(): Promise<string[]> {
  return invoke('launch', 'take');
}

/** The host event that says documents are waiting to be taken. */
export const OPEN_FILES_EVENT = 'open-files';
