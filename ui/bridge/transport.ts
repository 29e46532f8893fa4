import { cancelledError, errorFromResponse } from './errors';
import { sessionId } from './session';
import { tokenHeaders } from './token';

export interface RequestOptions {
  method?: 'GET' | 'POST' | 'DELETE';
  /** Sent as a JSON body. */
  json?: unknown;
  /** Sent as a raw binary body (PDF bytes, dropped files); never base64. */
  bytes?: Uint8Array | Blob;
  headers?: Record<string, string>;
  signal?: AbortSignal;
}

/**
 * One request to the router on the page's own origin, which works through both doors (the
 * window's private scheme and the loopback server). Resolves with a 2xx answer; otherwise
 * rejects with the router's error message.
 *
 * With a signal, an engine request carries `X-Vellora-Request: <id>`; aborting the signal rejects
 * at once with a cancellation and asks the engine to cancel that request, so work it has queued
 * or is drawing stops instead of finishing for nobody.
 */
export async function request(url: string, options: RequestOptions = {}): Promise<Response> {
  const { signal } = options;
  if (signal?.aborted) throw cancelledError();
  const headers: Record<string, string> = { ...options.headers, ...tokenHeaders() };
  let body: BodyInit | undefined;
  if (options.bytes !== undefined) {
    headers['Content-Type'] = 'application/octet-stream';
    body = options.bytes as BodyInit;
  } else if (options.json !== undefined) {
    headers['Content-Type'] = 'application/json';
    body = JSON.stringify(options.json);
  }
  let cancelInEngine: (() => void) | undefined;
  if (url.startsWith('/api/')) {
    headers['X-Vellora-Session'] = sessionId();
    if (signal) {
      const id = nextRequestId();
      headers['X-Vellora-Request'] = id;
      cancelInEngine = () => void postCancel(id);
      signal.addEventListener('abort', cancelInEngine, { once: true });
    }
  }

  let response: Response;
  try {
    const sent = fetch(url, {
      method: options.method ?? (body === undefined ? 'GET' : 'POST'),
      headers,
      body,
      signal,
    });
    response = await (signal ? settledOrAborted(sent, signal) : sent);
  } catch (error) {
    if (signal?.aborted) throw cancelledError();
    throw error;
  } finally {
    // Once the router has answered, the engine's work for this request is over.
    if (cancelInEngine) signal?.removeEventListener('abort', cancelInEngine);
  }
  if (!response.ok) throw await errorFromResponse(response);
  return response;
}

/** The caller hears of an abort at once, whether or not the door has dropped the request yet. */
function settledOrAborted<T>(pending: Promise<T>, signal: AbortSignal): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const onAbort = () => reject(cancelledError());
    signal.addEventListener('abort', onAbort, { once: true });
    pending.then(resolve, reject).finally(() => signal.removeEventListener('abort', onAbort));
  });
}

let requestCount = 0;

/** Unique within the session, which is all the engine asks of it. */
function nextRequestId(): string {
  requestCount += 1;
  return `request-${requestCount}`;
}

/** The path that cancels the engine request carrying `X-Vellora-Request: <id>`. */
export function requestCancelPath(id: string): string {
  return `/api/requests/${encodeURIComponent(id)}/cancel`;
}

async function postCancel(id: string): Promise<void> {
  try {
    await fetch(requestCancelPath(id), {
      method: 'POST',
      headers: { 'X-Vellora-Session': sessionId(), ...tokenHeaders() },
    });
  } catch {
    // The request is already cancelled for the caller; a lost cancel only lets the engine finish.
  }
}

/** The JSON result of an answer; an empty body counts as null. */
export async function readJson<T>(response: Response): Promise<T> {
  const text = await response.text();
  return (text === '' ? null : JSON.parse(text)) as T;
}

export async function readBytes(response: Response): Promise<Uint8Array> {
  return new Uint8Array(await response.arrayBuffer());
}

function ipcUrl(group: string, operation: string): string {
  return `/ipc/${group}/${operation}`;
}

/** Calls a host service with a JSON body and returns its JSON result. */
export async function invoke<T>(
  group: string,
  operation: string,
  args: object = {},
  signal?: AbortSignal,
): Promise<T> {
  return readJson<T>(await request(ipcUrl(group, operation), { json: args, signal }));
}

/** Calls a host service whose result is raw bytes (reading a file). */
export async function invokeForBytes(
  group: string,
  operation: string,
  args: object = {},
): Promise<Uint8Array> {
  return readBytes(await request(ipcUrl(group, operation), { json: args }));
}

/** Calls a host service whose body is raw bytes, its other arguments travelling in headers. */
export async function invokeWithBytes<T>(
  group: string,
  operation: string,
  bytes: Uint8Array,
  headers: Record<string, string>,
): Promise<T> {
  return readJson<T>(await request(ipcUrl(group, operation), { bytes, headers }));
}

/** Engine request with a JSON answer (or none). */
export async function apiJson<T>(
  method: 'GET' | 'POST' | 'DELETE',
  path: string,
  json?: unknown,
  signal?: AbortSignal,
): Promise<T> {
  return readJson<T>(await request(`/api/${path}`, { method, json, signal }));
}

/** Engine request whose answer is raw bytes (a PDF, a PNG); the caller reads the headers. */
export function apiRaw(
  method: 'GET' | 'POST',
  path: string,
  json?: unknown,
  signal?: AbortSignal,
): Promise<Response> {
  return request(`/api/${path}`, { method, json, signal });
}
