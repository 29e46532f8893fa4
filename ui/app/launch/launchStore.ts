import { createStore } from '../state';

export interface LaunchState {
  /** Path of the document being opened for the command line, while it is read and parsed. */
  opening: string | null;
  /** Why the last document named on the command line did not open. */
  error: { message: string; details: string | null } | null;
}

/** What the home screen shows of documents handed to the program on its command line. */
export const useLaunchStore = createStore<LaunchState>(() => ({ opening: null, error: null }));
