import { useSyncExternalStore } from 'react';

/** The last file written where the user chose, for the confirmation that names it. */
export interface SavedFile {
  path: string;
  /** Tells one save from the next, so saving to the same path again is announced again. */
  serial: number;
}

let lastSaved: SavedFile | null = null;
let serial = 0;
const listeners = new Set<() => void>();

function publish(next: SavedFile | null) {
  lastSaved = next;
  for (const listener of listeners) listener();
}

/** A save (a document, a batch archive, a split archive) finished writing `path`. */
export function announceSaved(path: string): void {
  serial += 1;
  publish({ path, serial });
}

/** The confirmation was dismissed. */
export function dismissSaved(): void {
  publish(null);
}

export function useLastSaved(): SavedFile | null {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => lastSaved,
  );
}

/** The file's name and the folder holding it, from a dialog path (either separator). */
export function splitSavedPath(path: string): { name: string; folder: string } {
  const end = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  if (end < 0) return { name: path, folder: '' };
  return { name: path.slice(end + 1), folder: end === 0 ? path.slice(0, 1) : path.slice(0, end) };
}
