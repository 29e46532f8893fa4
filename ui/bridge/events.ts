import { isCancellation } from './errors';
import { invoke } from './transport';

export interface HostEvent<T = unknown> {
  seq: number;
  name: string;
  payload: T;
}

export type EventHandler = (event: HostEvent) => void;
export type UnlistenFn = () => void;

/** Events newer than the asked number, and the number of the newest event the host has seen. */
export interface EventBatch {
  events: HostEvent[];
  last: number;
}

/** Asks the host for events newer than `after`; the host holds the request until some arrive. */
export type EventPoller = (after: number, signal: AbortSignal) => Promise<EventBatch>;

const RETRY_DELAY_MS = 1000;

/**
 * Host events reach the page through one long-poll loop shared by every listener. It starts
 * with the first listener and stops when the last one leaves, so an idle page polls nothing.
 */
export class EventLoop {
  private readonly listeners = new Map<string, Set<EventHandler>>();
  private loop: AbortController | undefined;
  private lastSeq = 0;

  constructor(
    private readonly poll: EventPoller,
    private readonly retryDelayMs = RETRY_DELAY_MS,
  ) {}

  listen(name: string, handler: EventHandler): UnlistenFn {
    // A wrapper per call, so the same handler listening twice is removed once per unlisten.
    const entry: EventHandler = (event) => handler(event);
    let handlers = this.listeners.get(name);
    if (!handlers) {
      handlers = new Set();
      this.listeners.set(name, handlers);
    }
    handlers.add(entry);
    this.start();

    let listening = true;
    return () => {
      if (!listening) return;
      listening = false;
      handlers.delete(entry);
      if (handlers.size === 0) this.listeners.delete(name);
      if (this.listeners.size === 0) this.stop();
    };
  }

  get isRunning(): boolean {
    return this.loop !== undefined;
  }

  private start(): void {
    if (this.loop) return;
    this.loop = new AbortController();
    void this.run(this.loop.signal);
  }

  private stop(): void {
    this.loop?.abort();
    this.loop = undefined;
  }

  private async run(signal: AbortSignal): Promise<void> {
    while (!signal.aborted) {
      let batch: EventBatch;
      try {
        batch = await this.poll(this.lastSeq, signal);
      } catch (error) {
        if (signal.aborted) return;
        if (!isCancellation(error)) console.error('Host event poll failed:', error);
        await pause(this.retryDelayMs, signal);
        continue;
      }
      if (signal.aborted) return;
      for (const event of batch.events) this.dispatch(event);
      // The host keeps only its newest events and answers at once while `after` lags behind
      // (or lies ahead, after a restart), so continue from its newest number, not our own.
      this.lastSeq = batch.last;
    }
  }

  private dispatch(event: HostEvent): void {
    // A copy: handlers may unlisten (or listen) while being called.
    for (const handler of [...(this.listeners.get(event.name) ?? [])]) {
      try {
        handler(event);
      } catch (error) {
        console.error(`Handler of host event "${event.name}" failed:`, error);
      }
    }
  }
}

function pause(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    signal.addEventListener('abort', () => {
      clearTimeout(timer);
      resolve();
    });
  });
}

function pollHost(after: number, signal: AbortSignal): Promise<EventBatch> {
  return invoke<EventBatch>('event', 'next', { after }, signal);
}

/** The page's one loop over the host's events. */
export const hostEvents = new EventLoop(pollHost);
