import { jobs } from '../../bridge';
import type { JobId, JobStatus } from '../../bridge/jobs';
import type { ProcessingConfig } from '../processing-config';

/** The batch job's result once every file is in the archive. */
export interface BatchResult {
  archive: string;
  files: number;
}

export interface BatchJobRequest {
  /** Files picked in the native open dialog; the engine reads them, their bytes never reach the page. */
  paths: string[];
  /** The archive's path from the native save dialog. */
  output: string;
  config: ProcessingConfig;
}

/**
 * The page's side of batch processing: batches run as engine jobs, and the worker keeps track
 * of the ones it started so that releasing it stops and forgets them all.
 */
export class BatchWorker {
  private readonly started = new Set<JobId>();

  async start(request: BatchJobRequest): Promise<JobId> {
    const jobId = await jobs.start('batch', { type: 'apply-processing-config', ...request });
    this.started.add(jobId);
    return jobId;
  }

  /** The job's status, held by the engine up to `waitMs` for anything new. */
  poll(jobId: JobId, waitMs: number): Promise<JobStatus<BatchResult>> {
    return jobs.poll<BatchResult>(jobId, waitMs);
  }

  /** The batch stops after the file being processed; a job that has ended is left as it is. */
  async cancel(jobId: JobId): Promise<void> {
    await jobs.cancel(jobId).catch(() => undefined);
  }

  /** Stops every batch still running and has the engine forget them. */
  release(): void {
    for (const jobId of this.started) void jobs.release(jobId).catch(() => undefined);
    this.started.clear();
  }
}
