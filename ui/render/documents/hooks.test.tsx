import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DocumentHandle, ProxyHandle } from '../../bridge';
import { jsonResponse, stubFetch, type RecordedCall } from '../../bridge/testing';
import { pdfService } from '../pdfService';
import { usePageDimensions } from './usePageDimensions';
import { usePdfProxy } from './usePdfProxy';

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

/** Answers held until the test releases them, in any order. */
function heldAnswers() {
  const pending = new Map<string, (response: Response) => void>();
  const calls = stubFetch((call: RecordedCall) =>
    call.method === 'DELETE'
      ? jsonResponse(null)
      : new Promise<Response>((resolve) => pending.set(`${call.method} ${call.url}`, resolve)),
  );
  const answer = (key: string, response: Response) =>
    act(async () => {
      await waitFor(() => expect(pending.has(key)).toBe(true));
      pending.get(key)!(response);
    });
  return { calls, answer };
}

const deletes = (calls: RecordedCall[]) => calls.filter((c) => c.method === 'DELETE').map((c) => c.url);

describe('usePdfProxy', () => {
  it('opens the current input, destroys the proxy it replaces and discards a stale result', async () => {
    const { calls, answer } = heldAnswers();
    const first = new DocumentHandle('document-1', 2);
    const second = new DocumentHandle('document-2', 2);
    const { result, rerender, unmount } = renderHook(({ input }) => usePdfProxy(input), {
      initialProps: { input: first as DocumentHandle | { fileId: string } | null },
    });
    expect(result.current.loading).toBe(true);
    await answer('POST /api/documents/document-1/proxy', jsonResponse({ proxyId: 'proxy-1', pageCount: 2 }));
    expect(result.current).toMatchObject({ loading: false, error: null });
    expect(result.current.proxy?.proxyId).toBe('proxy-1');

    rerender({ input: second });
    expect(result.current).toMatchObject({ proxy: null, loading: true });
    await waitFor(() => expect(deletes(calls)).toEqual(['/api/proxies/proxy-1']));

    rerender({ input: { fileId: 'file-7' } });
    await answer('POST /api/documents/document-2/proxy', jsonResponse({ proxyId: 'proxy-2', pageCount: 2 }));
    await waitFor(() => expect(deletes(calls)).toContain('/api/proxies/proxy-2')); // stale: never published
    expect(result.current.proxy).toBeNull();

    await answer('POST /api/proxies', jsonResponse({ proxyId: 'proxy-3', pageCount: 2 }));
    expect(JSON.parse(calls.find((c) => c.url === '/api/proxies')!.body as string)).toEqual({ fileId: 'file-7' });
    expect(result.current.proxy?.proxyId).toBe('proxy-3');
    unmount();
    await waitFor(() => expect(deletes(calls)).toContain('/api/proxies/proxy-3'));
  });

  it.each([
    ['the rasteriser refuses the bytes', jsonResponse({ error: 'PDF document is damaged' }, 422), 'PDF document is damaged'],
    ['the failure has no message', new Response('', { status: 422 }), 'Request failed with status 422'],
  ])('ends with an error and no proxy when %s', async (_, response, message) => {
    const { answer } = heldAnswers();
    const bytes = new Uint8Array([37, 80]); // one clone per data version, as screens pass it
    const { result } = renderHook(() => usePdfProxy(bytes));
    await answer('POST /api/proxies', response);
    expect(result.current).toMatchObject({ proxy: null, loading: false });
    expect(result.current.error?.message).toBe(message);
  });

  it('reports "Failed to load PDF Proxy" for an error without a message', async () => {
    vi.stubGlobal('fetch', () => Promise.reject(new Error('')));
    const file = { fileId: 'file-1' };
    const { result } = renderHook(() => usePdfProxy(file));
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.error?.message).toBe('Failed to load PDF Proxy');
  });

  it('clears everything without an input', () => {
    stubFetch(() => jsonResponse(null));
    const { result } = renderHook(() => usePdfProxy(null));
    expect(result.current).toEqual({ proxy: null, loading: false, error: null });
  });
});

describe('usePageDimensions', () => {
  it('reads a document unrotated with its rotation, and a proxy rotated without one', async () => {
    const rotated = { width: 300, height: 400, rotation: 90 };
    stubFetch((call) =>
      call.url === '/api/documents'
        ? jsonResponse({ documentId: 'document-9', pageCount: 2 })
        : call.url.endsWith('/pages') && call.url.includes('documents')
          ? jsonResponse([{ width: 612, height: 792, rotation: 0 }, rotated])
          : jsonResponse([{ width: 612, height: 792 }, { width: 400, height: 300 }]),
    );
    const document = await pdfService.loadPDF({ fileId: 'file-1' });
    const { result, rerender } = renderHook(({ input }) => usePageDimensions(input), {
      initialProps: { input: document as DocumentHandle | ProxyHandle | null },
    });
    await waitFor(() => expect(result.current).toEqual([{ width: 612, height: 792, rotation: 0 }, rotated]));

    rerender({ input: new ProxyHandle('proxy-1', 2) });
    await waitFor(() => expect(result.current[1]).toEqual({ width: 400, height: 300 }));

    rerender({ input: null });
    expect(result.current).toEqual([]);
  });

  it('gives an empty list on failure and discards a list for a replaced input', async () => {
    const { answer } = heldAnswers();
    const { result, rerender } = renderHook(({ input }) => usePageDimensions(input), {
      initialProps: { input: new ProxyHandle('proxy-1', 1) as ProxyHandle | null },
    });
    rerender({ input: new ProxyHandle('proxy-2', 1) });
    await answer('GET /api/proxies/proxy-1/pages', jsonResponse([{ width: 1, height: 1 }]));
    expect(result.current).toEqual([]);
    await answer('GET /api/proxies/proxy-2/pages', jsonResponse({ error: 'Unknown proxy: proxy-2' }, 404));
    expect(result.current).toEqual([]);
  });
});
