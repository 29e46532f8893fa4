import { EngineFailure, cancelledError } from './errors';
import { release as releaseFile } from './files';
import { apiJson } from './transport';

export type JobId = string;

export interface JobStatus<T = unknown> {
  state: 'running' | 'done' | 'failed' | 'cancelled';
  progress: number;
  /** What a job with more to tell than its progress reports (a batch's current file). */
  detail?: unknown;
  error?: string;
  /** What a library said about the failure, when the message does not say it. */
  errorDetail?: string;
  result?: T;
}

export interface JobWaitOptions {
  /** Called with 0-100 whenever the job's progress changes. */
  onProgress?: (progress: number) => void;
  /** Called with the job's `detail` whenever a running job reports one. */
  onDetail?: (detail: unknown) => void;
  /** Aborting cancels the job; the wait then rejects with a "cancelled" error. */
  signal?: AbortSignal;
  /** How long one poll may be held by the engine. */
  pollMs?: number;
}

const DEFAULT_POLL_MS = 10_000;

function jobPath(jobId: JobId): string {
  return `jobs/${encodeURIComponent(jobId)}`;
}

/** Starts a long operation of the given kind; answers at once with the job's id. */
export async function start(kind: string, body: unknown = {}): Promise<JobId> {
  const { jobId } = await apiJson<{ jobId: JobId }>('POST', `jobs/${kind}`, body);
  return jobId;
}

/** The job's status, held by the engine up to `waitMs` for it to change or finish. */
export function poll<T>(jobId: JobId, waitMs = 0, signal?: AbortSignal): Promise<JobStatus<T>> {
  return apiJson('GET', `${jobPath(jobId)}?wait=${waitMs}`, undefined, signal);
}

export async function cancel(jobId: JobId): Promise<void> {
  await apiJson('POST', `${jobPath(jobId)}/cancel`);
}

/** Cancels the job if it still runs and has the engine forget it. */
export async function release(jobId: JobId): Promise<void> {
  await apiJson('DELETE', jobPath(jobId));
}

/**
 * Waits for the job's result, reporting progress; a failed job rejects with an EngineFailure
 * carrying its message and the cause behind it.
 */
export async function wait<T>(jobId: JobId, options: JobWaitOptions = {}): Promise<T> {
  const { onProgress, onDetail, signal, pollMs = DEFAULT_POLL_MS } = options;
  // Aborting must also end a poll the engine is holding, not only the next one.
  const polling = new AbortController();
  const onAbort = () => polling.abort();
  signal?.addEventListener('abort', onAbort);
  let reported = -1;
  const report = (progress: number) => {
    if (progress !== reported) {
      reported = progress;
      onProgress?.(progress);
    }
  };

  try {
    for (;;) {
      if (signal?.aborted) throw cancelledError();
      let status: JobStatus<T>;
      try {
        status = await poll<T>(jobId, pollMs, polling.signal);
      } catch (error) {
        if (signal?.aborted) throw cancelledError();
        throw error;
      }
      switch (status.state) {
        case 'running':
          report(status.progress);
          if (status.detail !== undefined) onDetail?.(status.detail);
          break;
        case 'done':
          report(100);
          return status.result as T;
        case 'failed':
          throw new EngineFailure(status.error || 'Unknown error', status.errorDetail);
        case 'cancelled':
          throw status.error?.includes('cancelled') ? new Error(status.error) : cancelledError();
      }
    }
  } catch (error) {
    if (signal?.aborted) {
      // The job may be finishing anyway; cancelling a finished job is refused, which is fine.
      await cancel(jobId).catch(() => undefined);
    }
    throw error;
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
}

export interface JobRunOptions<T> extends JobWaitOptions {
  /**
   * Called with the result of a job that finished although its wait was aborted (the cancel came
   * too late), so that what the result holds in the engine can be released too. Unless given,
   * the file of a job that makes a document (`{fileId, ...}`) is released.
   */
  onAbandonedResult?: (result: T) => void;
}

function releaseFileResult(result: unknown): void {
  const fileId = (result as { fileId?: unknown } | null)?.fileId;
  if (typeof fileId === 'string') void releaseFile(fileId).catch(() => undefined);
}

/**
 * Waits in the background for an abandoned job to end, hands a result it still produced to
 * `onResult`, and then releases the job.
 */
async function settleAbandoned<T>(jobId: JobId, onResult?: (result: T) => void): Promise<void> {
  try {
    let status = await poll<T>(jobId, 0);
    while (status.state === 'running') status = await poll<T>(jobId, DEFAULT_POLL_MS);
    if (status.state === 'done') onResult?.(status.result as T);
  } finally {
    await release(jobId).catch(() => undefined);
  }
}

/**
 * Starts a job and waits for its result; the engine forgets the job once it has ended (the
 * result has been taken, or the job failed or was cancelled). An already aborted signal starts
 * nothing.
 */
export async function run<T>(kind: string, body: unknown, options: JobRunOptions<T> = {}): Promise<T> {
  if (options.signal?.aborted) throw cancelledError();
  const jobId = await start(kind, body);
  try {
    const result = await wait<T>(jobId, options);
    void release(jobId).catch(() => undefined);
    return result;
  } catch (error) {
    if (options.signal?.aborted) {
      void settleAbandoned(jobId, options.onAbandonedResult ?? releaseFileResult).catch(() => undefined);
    } else {
      void release(jobId).catch(() => undefined);
    }
    throw error;
  }
}
