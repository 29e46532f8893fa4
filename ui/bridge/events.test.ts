import { describe, expect, it, vi } from 'vitest';
import { EventLoop, type EventBatch, type HostEvent } from './events';

/** A poller whose answers the test hands out one poll at a time. */
function scriptedPoller() {
  const polls: { after: number; signal: AbortSignal; answer: (batch: EventBatch) => void; fail: (e: Error) => void }[] = [];
  const poll = vi.fn(
    (after: number, signal: AbortSignal) =>
      new Promise<EventBatch>((resolve, reject) => {
        polls.push({ after, signal, answer: resolve, fail: reject });
        signal.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
      }),
  );
  return { poll, polls };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
const event = (seq: number, name: string, payload: unknown = {}): HostEvent => ({ seq, name, payload });

describe('EventLoop', () => {
  it('runs one loop for all listeners and hands each event to the listeners of its name', async () => {
    const { poll, polls } = scriptedPoller();
    const loop = new EventLoop(poll);
    const resized = vi.fn();
    const resizedToo = vi.fn();
    const moved = vi.fn();
    loop.listen('resized', resized);
    loop.listen('resized', resizedToo);
    loop.listen('moved', moved);
    expect(poll).toHaveBeenCalledTimes(1);

    polls[0].answer({ events: [event(4, 'resized', { width: 800 }), event(5, 'moved')], last: 5 });
    await flush();
    expect(resized).toHaveBeenCalledWith(event(4, 'resized', { width: 800 }));
    expect(resizedToo).toHaveBeenCalledTimes(1);
    expect(moved).toHaveBeenCalledWith(event(5, 'moved'));
    expect(polls.map((p) => p.after)).toEqual([0, 5]);
  });

  it('stops when the last listener leaves and resumes after the last event seen', async () => {
    const { poll, polls } = scriptedPoller();
    const loop = new EventLoop(poll);
    const first = loop.listen('resized', vi.fn());
    const second = loop.listen('moved', vi.fn());
    polls[0].answer({ events: [event(9, 'moved')], last: 9 });
    await flush();

    first();
    first(); // a second call must not take another listener with it
    expect(loop.isRunning).toBe(true);
    second();
    expect(loop.isRunning).toBe(false);
    expect(polls[1].signal.aborted).toBe(true);
    await flush();
    expect(poll).toHaveBeenCalledTimes(2);

    loop.listen('moved', vi.fn());
    expect(polls[2].after).toBe(9);
  });

  it('keeps dispatching when a handler throws or unlistens itself', async () => {
    const { poll, polls } = scriptedPoller();
    const loop = new EventLoop(poll);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const unlistenSelf: () => void = loop.listen('moved', () => unlistenSelf());
    loop.listen('moved', () => {
      throw new Error('broken handler');
    });
    const later = vi.fn();
    loop.listen('moved', later);

    polls[0].answer({ events: [event(1, 'moved'), event(2, 'moved')], last: 2 });
    await flush();
    expect(later).toHaveBeenCalledTimes(2);
    expect(loop.isRunning).toBe(true);
  });

  it('continues from the newest number the host names, ahead or behind', async () => {
    const { poll, polls } = scriptedPoller();
    const loop = new EventLoop(poll);
    loop.listen('moved', vi.fn());
    polls[0].answer({ events: [], last: 300 }); // older events were dropped by the host
    await flush();
    polls[1].answer({ events: [], last: 2 }); // the host started over
    await flush();
    expect(polls.map((p) => p.after)).toEqual([0, 300, 2]);
  });

  it('retries after a failed poll', async () => {
    vi.useFakeTimers();
    try {
      const { poll, polls } = scriptedPoller();
      const loop = new EventLoop(poll, 1000);
      vi.spyOn(console, 'error').mockImplementation(() => undefined);
      loop.listen('resized', vi.fn());
      polls[0].fail(new Error('network down'));
      await vi.advanceTimersByTimeAsync(999);
      expect(poll).toHaveBeenCalledTimes(1);
      await vi.advanceTimersByTimeAsync(1);
      expect(poll).toHaveBeenCalledTimes(2);
    } finally {
      vi.useRealTimers();
    }
  });
});
