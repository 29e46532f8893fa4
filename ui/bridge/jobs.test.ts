import { afterEach, describe, expect, it, vi } from 'vitest';
import { EngineFailure } from './errors';
import * as jobs from './jobs';
import { heldUntilAborted, jsonResponse, stubFetch } from './testing';

afterEach(() => {
  vi.unstubAllGlobals();
});

const running = (progress: number) => jsonResponse({ state: 'running', progress });

describe('jobs', () => {
  it('starts a job and reports each new progress until the result', async () => {
    const answers = [
      jsonResponse({ jobId: 'j1' }),
      running(0),
      running(40),
      running(40),
      jsonResponse({ state: 'done', progress: 100, result: { fileId: 'f2' } }),
    ];
    const calls = stubFetch(() => answers.shift()!);
    const progress: number[] = [];

    const result = await jobs.run('flatten', { documentId: 'd1' }, { onProgress: (p) => progress.push(p), pollMs: 250 });

    expect(result).toEqual({ fileId: 'f2' });
    expect(progress).toEqual([0, 40, 100]);
    expect(calls[0]).toMatchObject({ method: 'POST', url: '/api/jobs/flatten' });
    expect(calls[1]).toMatchObject({ method: 'GET', url: '/api/jobs/j1?wait=250' });
  });

  it.each([
    [{ state: 'failed', progress: 30, error: 'Failed to flatten PDF: disk full' }, 'Failed to flatten PDF: disk full'],
    [{ state: 'failed', progress: 30 }, 'Unknown error'],
    [{ state: 'cancelled', progress: 30, error: 'Flattening cancelled' }, 'Flattening cancelled'],
    [{ state: 'cancelled', progress: 30 }, 'Operation cancelled'],
  ])('a finished job in state %o rejects with its message', async (status, message) => {
    stubFetch(() => jsonResponse(status));
    await expect(jobs.wait('j1')).rejects.toThrow(message);
  });

  it('a failed job rejects with the cause behind its message, for the details', async () => {
    stubFetch(() =>
      jsonResponse({ state: 'failed', progress: 50, error: 'Failed to combine documents. Please try again.', errorDetail: 'disk full' }),
    );
    const failure = await jobs.wait('j1').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(EngineFailure);
    expect(failure).toMatchObject({ message: 'Failed to combine documents. Please try again.', details: 'disk full' });
  });

  it('aborting ends the held poll, cancels the job and rejects as cancelled', async () => {
    const calls = stubFetch((call) =>
      call.url.endsWith('/cancel') ? jsonResponse(null) : heldUntilAborted(call),
    );
    const controller = new AbortController();
    const waiting = jobs.wait('j7', { signal: controller.signal });
    await vi.waitFor(() => expect(calls).toHaveLength(1));

    controller.abort();

    await expect(waiting).rejects.toThrow(/cancelled/);
    // The held poll's own request cancel travels too; the job's cancel is what matters here.
    expect(calls.slice(1)).toContainEqual(
      expect.objectContaining({ method: 'POST', url: '/api/jobs/j7/cancel' }),
    );
  });

  it('starts nothing when the signal is already aborted', async () => {
    const calls = stubFetch(() => jsonResponse({ jobId: 'j1' }));
    const controller = new AbortController();
    controller.abort();
    await expect(jobs.run('flatten', {}, { signal: controller.signal })).rejects.toThrow(/cancelled/);
    expect(calls).toHaveLength(0);
  });
});
