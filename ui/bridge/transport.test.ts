import { afterEach, describe, expect, it, vi } from 'vitest';
import { BridgeError, isCancellation } from './errors';
import * as files from './files';
import * as fs from './fs';
import { sessionId } from './session';
import { apiJson, invoke } from './transport';
import { jsonResponse, stubFetch } from './testing';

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

  it('ends the session with a beacon when the page is hidden', () => {
    const sendBeacon = vi.fn(() => true);
    vi.stubGlobal('navigator', { sendBeacon });
    const id = sessionId();
    window.dispatchEvent(new Event('pagehide'));
    expect(sendBeacon).toHaveBeenCalledWith(`/api/session/end?session=${id}`);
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
