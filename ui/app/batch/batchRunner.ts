import { createStore, type BoundStore } from '../state/createStore';
import { fileNameFromPath } from '../files/fileNames';
import { announceSaved } from '../files/savedFiles';
import type { ProcessingConfig } from '../processing-config';
import type { BatchWorker } from './batchWorker';

export type BatchStatus = 'idle' | 'processing' | 'completed' | 'cancelled' | 'error';

export interface BatchState {
  status: BatchStatus;
  progress: number;
  currentFileIndex: number;
  totalFiles: number;
  currentFileName: string | null;
  error: string | null;
}

export const INITIAL_BATCH_STATE: BatchState = {
  status: 'idle',
  progress: 0,
  currentFileIndex: 0,
  totalFiles: 0,
  currentFileName: null,
  error: null,
};

export interface BatchRunner {
  store: BoundStore<BatchState>;
  /** Starts a batch of the files into the archive; nothing happens for an empty list. */
  start: (paths: string[], config: ProcessingConfig, archivePath: string) => Promise<void>;
  /** The batch ends after the file being processed; the files done so far stay in the archive. */
  cancel: () => void;
  /** Back to idle; a batch still being followed is no longer shown. */
  reset: () => void;
}

const POLL_MS = 10_000;

/**
 * A file's failure as the dialog states it: what the archive holds, then the file and its
 * reason ("2 of 3 files saved; encrypted.pdf: Failed to load PDF: the file is protected by a password"). Every file before the
 * failed one is in the archive, none after it.
 */
export function failureSummary(state: BatchState, message: string): string {
  if (state.currentFileName === null) return message;
  const files = state.totalFiles === 1 ? 'file' : 'files';
  return `${state.currentFileIndex} of ${state.totalFiles} ${files} saved; ${state.currentFileName}: ${message}`;
}

/** The batch state as the engine reports it in the job's detail. */
function isBatchState(value: unknown): value is BatchState {
  return typeof value === 'object' && value !== null && 'status' in value && 'currentFileIndex' in value;
}

/** Follows one batch job at a time and keeps the batch dialog's state from its progress. */
export function createBatchRunner(worker: BatchWorker): BatchRunner {
  const store = createStore<BatchState>(() => INITIAL_BATCH_STATE);
  let generation = 0;
  let jobId: string | null = null;
  let cancelRequested = false;

  const follow = async (id: string, run: number, archivePath: string) => {
    for (;;) {
      const status = await worker.poll(id, POLL_MS);
      if (run !== generation) return;
      const detail = isBatchState(status.detail) ? status.detail : null;
      if (detail) store.setState({ ...detail, currentFileName: detail.currentFileName ?? null, error: detail.error ?? null });
      switch (status.state) {
        case 'running':
          continue;
        case 'done':
          store.setState({ status: 'completed', progress: 100, currentFileIndex: store.getState().totalFiles, currentFileName: null });
          announceSaved(archivePath);
          return;
        case 'cancelled':
          store.setState({ status: 'cancelled' });
          return;
        case 'failed': {
          const message = status.error || 'Unknown error';
          if (cancelRequested) store.setState({ status: 'cancelled', error: message });
          // Only a batch that reached its files names one; a refused request has no detail.
          else store.setState({ status: 'error', error: detail?.status === 'error' ? failureSummary(detail, message) : message });
          return;
        }
      }
    }
  };

  const start = async (paths: string[], config: ProcessingConfig, archivePath: string) => {
    if (paths.length === 0) return;
    const run = ++generation;
    cancelRequested = false;
    jobId = null;
    store.setState({
      status: 'processing',
      progress: 0,
      currentFileIndex: 0,
      totalFiles: paths.length,
      currentFileName: fileNameFromPath(paths[0]),
      error: null,
    });
    try {
      const id = await worker.start({ paths, output: archivePath, config });
      if (run !== generation) return;
      jobId = id;
      if (cancelRequested) await worker.cancel(id);
      await follow(id, run, archivePath);
    } catch (error) {
      if (run !== generation) return;
      store.setState({ status: 'error', error: error instanceof Error && error.message ? error.message : 'Unknown error' });
    }
  };

  const cancel = () => {
    if (store.getState().status !== 'processing') return;
    cancelRequested = true;
    if (jobId) void worker.cancel(jobId);
  };

  const reset = () => {
    generation += 1;
    jobId = null;
    cancelRequested = false;
    store.setState(INITIAL_BATCH_STATE, true);
  };

  return { store, start, cancel, reset };
}
