import { afterEach, describe, expect, it, vi } from 'vitest';
import { BridgeError, isCancellation } from './errors';
import * as files from './files';
import * as fs from './fs';
import { sessionId } from './session';
import { apiJson, apiRaw, invoke } from './transport';
import { doorToken } from './token';
import { heldUntilAborted, jsonResponse, stubFetch } from './testing';

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('requests', () => {
  it('sends host calls as JSON to /ipc/<group>/<operation> without a session', async () => {
    const calls = stubFetch(() => jsonResponse(true));
    await expect(invoke('fs', 'exists', { path: '/tmp/a b.pdf' })).resolves.toBe(true);
    expect(calls[0]).toMatchObject({ url: '/ipc/fs/exists', method: 'POST' });
    expect(calls[0].headers.get('Content-Type')).toBe('application/json');
    expect(JSON.parse(calls[0].body as string)).toEqual({ path: '/tmp/a b.pdf' });
    expect(calls[0].headers.has('X-Vellora-Session')).toBe(false);
  });

  it('marks every engine request with the one session id of this page load', async () => {
    const calls = stubFetch(() => jsonResponse(null));
    await apiJson('DELETE', 'documents/7');
    await apiJson('POST', 'documents', { fileId: 'f1' });
    expect(calls.map((c) => [c.method, c.url])).toEqual([
      ['DELETE', '/api/documents/7'],
      ['POST', '/api/documents'],
    ]);
    const ids = calls.map((c) => c.headers.get('X-Vellora-Session'));
    expect(ids[0]).toMatch(/^[0-9a-f-]{36}$/);
    expect(ids[1]).toBe(ids[0]);
    expect(sessionId()).toBe(ids[0]);
  });

  it('ends the session with a kept-alive request when the page is hidden', () => {
    const calls = stubFetch(() => jsonResponse(null));
    const id = sessionId();
    window.dispatchEvent(new Event('pagehide'));
    expect(calls.map((c) => [c.method, c.url])).toEqual([['POST', `/api/session/end?session=${id}`]]);
  });

  it('carries the door token from the address fragment in a header, and keeps it for the tab', async () => {
    window.history.replaceState({ idx: 3 }, '', '/crop?tab=2#token=t0k3n');
    doorToken();
    expect(window.location.href).toMatch(/\/crop\?tab=2$/);
    expect(window.history.state).toEqual({ idx: 3 });
    expect(sessionStorage.getItem('vellora.doorToken')).toBe('t0k3n');

    const calls = stubFetch(() => jsonResponse(null));
    await invoke('app', 'name');
    await apiJson('POST', 'documents', { fileId: 'f1' });
    window.dispatchEvent(new Event('pagehide'));
    expect(calls.map((c) => c.headers.get('X-Vellora-Token'))).toEqual(['t0k3n', 't0k3n', 't0k3n']);
    sessionStorage.clear();
  });

  it('sends bytes raw, with names and paths URI-encoded in headers', async () => {
    const calls = stubFetch(() => jsonResponse({ fileId: 'f1' }));
    const bytes = new Uint8Array([37, 80, 68, 70]);
    await fs.writeFile('/home/u/Résumé 100%.pdf', bytes);
    await files.upload(new File([bytes], 'a&b ü.pdf', { lastModified: 1234 }));

    const [write, upload] = calls;
    expect(write.url).toBe('/ipc/fs/write_file');
    expect(write.body).toBe(bytes);
    expect(write.headers.get('Content-Type')).toBe('application/octet-stream');
    expect(write.headers.get('X-Vellora-Path')).toBe('%2Fhome%2Fu%2FR%C3%A9sum%C3%A9%20100%25.pdf');

    expect(upload.url).toBe('/api/files');
    expect(upload.body).toBeInstanceOf(Blob);
    expect(upload.headers.get('X-File-Name')).toBe('a%26b%20%C3%BC.pdf');
    expect(upload.headers.get('X-File-Last-Modified')).toBe('1234');
  });

  it('reads raw byte answers as bytes', async () => {
    stubFetch(() => new Response(new Uint8Array([1, 2, 3])));
    await expect(fs.readFile('/tmp/x')).resolves.toEqual(new Uint8Array([1, 2, 3]));
  });
});

describe('errors', () => {
  it.each([
    [422, { error: 'Failed to load PDF: not a PDF file' }, 'Failed to load PDF: not a PDF file'],
    [403, { error: 'Operation not allowed: shell/execute' }, 'Operation not allowed: shell/execute'],
    [422, { error: 'Operation cancelled by the user' }, 'Operation cancelled by the user'],
    [404, {}, 'Request failed with status 404'],
  ])('a %i answer rejects with the router message', async (status, body, message) => {
    stubFetch(() => jsonResponse(body, status));
    const error = await invoke('x', 'y').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(BridgeError);
    expect(error).toMatchObject({ message, status });
  });

  it('falls back to the status when the body is not JSON', async () => {
    stubFetch(() => new Response('<html>Bad gateway</html>', { status: 502 }));
    await expect(apiJson('GET', 'files/1')).rejects.toThrow('Request failed with status 502');
  });

  it('keeps a cancellation recognisable', async () => {
    stubFetch(() => jsonResponse({ error: 'Rendering cancelled' }, 422));
    const error = await apiJson('POST', 'x').catch((e: unknown) => e);
    expect(isCancellation(error)).toBe(true);
    expect(isCancellation(new Error('Failed to load PDF: damaged'))).toBe(false);
  });
});

describe('cancelling engine requests', () => {
  it('marks a request that has a signal and posts its cancel when the signal fires', async () => {
    const calls = stubFetch((call) =>
      call.url.endsWith('/render') ? heldUntilAborted(call) : jsonResponse(null),
    );
    const controller = new AbortController();
    const rendering = apiRaw('POST', 'proxies/proxy-1/render', { page: 1, scale: 2 }, controller.signal);
    const outcome = rendering.catch((e: unknown) => e);
    await Promise.resolve();
    controller.abort();
    const error = await outcome;
    expect(isCancellation(error)).toBe(true);

    const [render, cancel] = calls;
    const id = render.headers.get('X-Vellora-Request');
    expect(id).toMatch(/^request-\d+$/);
    expect(cancel).toMatchObject({ url: `/api/requests/${id}/cancel`, method: 'POST' });
    expect(cancel.headers.get('X-Vellora-Session')).toBe(render.headers.get('X-Vellora-Session'));
    expect(calls).toHaveLength(2);
  });

  it('rejects at once even while the door still holds the request', async () => {
    let answer: (response: Response) => void = () => undefined;
    stubFetch((call) =>
      call.url.endsWith('/cancel') ? jsonResponse(null) : new Promise<Response>((resolve) => (answer = resolve)),
    );
    const controller = new AbortController();
    const outcome = apiJson('POST', 'documents/d/render', { page: 1 }, controller.signal).catch((e: unknown) => e);
    await Promise.resolve();
    controller.abort();
    expect(isCancellation(await outcome)).toBe(true);
    answer(jsonResponse(null)); // a late answer changes nothing
  });

  it.each([
    ['a request without a signal', undefined],
    ['a request whose signal never fires', new AbortController().signal],
  ])('%s is answered without a cancel', async (_, signal) => {
    const calls = stubFetch(() => jsonResponse({ ok: true }));
    await expect(apiJson('POST', 'documents/d/render', {}, signal)).resolves.toEqual({ ok: true });
    expect(calls).toHaveLength(1);
    expect(calls[0].headers.has('X-Vellora-Request')).toBe(signal !== undefined);
  });

  it('sends nothing for a signal that has already fired, and nothing after an answer', async () => {
    const calls = stubFetch(() => jsonResponse(null));
    const controller = new AbortController();
    controller.abort();
    await expect(apiJson('POST', 'x', {}, controller.signal)).rejects.toThrow('cancelled');
    expect(calls).toHaveLength(0);

    const later = new AbortController();
    await apiJson('POST', 'x', {}, later.signal);
    later.abort();
    expect(calls).toHaveLength(1);
  });

  it('gives every request of the page its own id', async () => {
    const calls = stubFetch(() => jsonResponse(null));
    const signal = new AbortController().signal;
    await Promise.all([apiJson('GET', 'a', undefined, signal), apiJson('GET', 'b', undefined, signal)]);
    expect(calls[0].headers.get('X-Vellora-Request')).not.toBe(calls[1].headers.get('X-Vellora-Request'));
  });
});
