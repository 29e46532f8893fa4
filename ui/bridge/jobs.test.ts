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
    // The result is taken: the engine may forget the job.
    await vi.waitFor(() => expect(calls.at(-1)).toMatchObject({ method: 'DELETE', url: '/api/jobs/j1' }));
  });

  it('releases a job that failed', async () => {
    const calls = stubFetch((call) =>
      call.method === 'POST'
        ? jsonResponse({ jobId: 'j2' })
        : call.method === 'DELETE'
          ? jsonResponse(null)
          : jsonResponse({ state: 'failed', progress: 10, error: 'Failed to flatten PDF: broken' }),
    );
    await expect(jobs.run('flatten', {})).rejects.toThrow('Failed to flatten PDF: broken');
    await vi.waitFor(() => expect(calls.at(-1)).toMatchObject({ method: 'DELETE', url: '/api/jobs/j2' }));
  });

  it.each([
    ['finished before the cancel arrived', { state: 'done', progress: 100, result: { comparisonId: 'comparison-3' } }, [{ comparisonId: 'comparison-3' }]],
    ['cancelled', { state: 'cancelled', progress: 50, error: 'Operation cancelled' }, []],
  ])('an aborted run whose job %s hands over a late result and releases the job', async (_, ending, late) => {
    let ended = false;
    const calls = stubFetch((call) => {
      if (call.method === 'POST' && call.url === '/api/jobs/compare') return jsonResponse({ jobId: 'j5' });
      if (call.url.endsWith('/cancel')) return jsonResponse({ error: 'The job has already ended' }, 409);
      if (call.method === 'DELETE') return jsonResponse(null);
      // The first poll is held until the run is aborted; later ones see how the job ended.
      if (!ended) {
        ended = true;
        return heldUntilAborted(call);
      }
      return jsonResponse(ending);
    });
    const controller = new AbortController();
    const abandoned: unknown[] = [];
    const running = jobs.run('compare', {}, { signal: controller.signal, onAbandonedResult: (result) => abandoned.push(result) });
    await vi.waitFor(() => expect(calls).toHaveLength(2));

    controller.abort();

    await expect(running).rejects.toThrow(/cancelled/);
    await vi.waitFor(() => expect(calls.at(-1)).toMatchObject({ method: 'DELETE', url: '/api/jobs/j5' }));
    expect(abandoned).toEqual(late);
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

  it('an aborted run whose job still made a file releases that file unless told otherwise', async () => {
    let ended = false;
    const calls = stubFetch((call) => {
      if (call.method === 'POST' && call.url === '/api/jobs/flatten') return jsonResponse({ jobId: 'j6' });
      if (call.url.endsWith('/cancel')) return jsonResponse({ error: 'The job has already ended' }, 409);
      if (call.method === 'DELETE') return jsonResponse(null);
      if (!ended) {
        ended = true;
        return heldUntilAborted(call);
      }
      return jsonResponse({ state: 'done', progress: 100, result: { fileId: 'file-9', name: 'flat.pdf', size: 10 } });
    });
    const controller = new AbortController();
    const running = jobs.run('flatten', {}, { signal: controller.signal });
    await vi.waitFor(() => expect(calls).toHaveLength(2));
    controller.abort();
    await expect(running).rejects.toThrow(/cancelled/);
    await vi.waitFor(() =>
      expect(calls.filter((call) => call.method === 'DELETE').map((call) => call.url).sort()).toEqual([
        '/api/files/file-9',
        '/api/jobs/j6',
      ]),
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
