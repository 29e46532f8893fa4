import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DocumentHandle, ProxyHandle } from '../../bridge';
import { heldUntilAborted, stubFetch, type RecordedCall } from '../../bridge/testing';
import { PageCanvas } from './PageCanvas';

// jsdom has no canvas or image decoding: the engine's PNG is stood in for by a body "WxH", which
// the decoder below turns into a bitmap of that size; the 2D context records what is drawn.
function pageImage(width: number, height: number): Response {
  return new Response(`${width}x${height}`, {
    headers: { 'X-Image-Width': String(width), 'X-Image-Height': String(height) },
  });
}

const drawn: string[] = [];
let hasContext = true;

beforeEach(() => {
  drawn.length = 0;
  hasContext = true;
  vi.stubGlobal('createImageBitmap', async (blob: Blob) => {
    const text = await blob.text();
    if (text === 'undecodable') throw new Error('');
    const [width, height] = text.split('x').map(Number);
    return { width, height, label: text, close: vi.fn() };
  });
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation((() =>
    hasContext ? { drawImage: (bitmap: { label: string }) => drawn.push(bitmap.label) } : null) as never);
  Object.defineProperty(window, 'devicePixelRatio', { value: 2, configurable: true });
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const renderCalls = (calls: RecordedCall[]) => calls.filter((c) => c.url.endsWith('/render'));
const cancelCalls = (calls: RecordedCall[]) => calls.filter((c) => c.url.endsWith('/cancel'));
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('PageCanvas', () => {
  it('renders at scale times the pixel ratio and displays at the scale', async () => {
    const calls = stubFetch(() => pageImage(1224, 1584));
    const onRenderSuccess = vi.fn();
    const { container } = render(
      <PageCanvas proxy={new ProxyHandle('proxy-1', 3)} pageNumber={2} scale={1} width={10} height={20} onRenderSuccess={onRenderSuccess} />,
    );
    const canvas = container.querySelector('canvas')!;
    expect([canvas.style.width, canvas.style.height]).toEqual(['10px', '20px']);

    await vi.waitFor(() => expect(onRenderSuccess).toHaveBeenCalledTimes(1));
    expect(JSON.parse(calls[0].body as string)).toEqual({ page: 2, scale: 2 });
    expect(calls[0].url).toBe('/api/proxies/proxy-1/render');
    expect([canvas.width, canvas.height]).toEqual([1224, 1584]);
    expect([canvas.style.width, canvas.style.height]).toEqual(['612px', '792px']);
  });

  it('renders through the document when there is no proxy', async () => {
    const calls = stubFetch(() => pageImage(306, 396));
    const onRenderSuccess = vi.fn();
    render(<PageCanvas document={new DocumentHandle('document-4', 1)} pageNumber={1} scale={0.25} onRenderSuccess={onRenderSuccess} />);
    await vi.waitFor(() => expect(onRenderSuccess).toHaveBeenCalled());
    expect(calls[0].url).toBe('/api/documents/document-4/render');
    expect(JSON.parse(calls[0].body as string)).toEqual({ page: 1, scale: 0.5 });
  });

  it('changing the scale twice quickly cancels the first render in the engine and draws only the last', async () => {
    const calls = stubFetch((call) => {
      const { scale } = JSON.parse(call.body as string) as { scale: number };
      return scale === 2 ? heldUntilAborted(call) : pageImage(612 * scale, 792 * scale);
    });
    const onRenderError = vi.fn();
    const onRenderSuccess = vi.fn();
    const proxy = new ProxyHandle('proxy-1', 3);
    const props = { proxy, pageNumber: 1, onRenderError, onRenderSuccess };
    const { rerender } = render(<PageCanvas {...props} scale={1} />);
    rerender(<PageCanvas {...props} scale={1.5} />);
    rerender(<PageCanvas {...props} scale={2} />);
    await vi.waitFor(() => expect(onRenderSuccess).toHaveBeenCalledTimes(1));
    await settle();

    const renders = renderCalls(calls);
    expect(renders.map((c) => JSON.parse(c.body as string).scale)).toEqual([2, 3, 4]);
    // Both superseded requests were cancelled by their ids; the last one was not.
    const ids = renders.map((c) => c.headers.get('X-Vellora-Request'));
    expect(cancelCalls(calls).map((c) => c.url).sort()).toEqual(
      [ids[0], ids[1]].map((id) => `/api/requests/${id}/cancel`).sort(),
    );
    expect(drawn).toEqual(['2448x3168']);
    expect(onRenderError).not.toHaveBeenCalled();
  });

  it.each([
    ['the engine fails', () => new Response(JSON.stringify({ error: 'Page 9 could not be read' }), { status: 422 }), true, 'Page 9 could not be read'],
    ['the error has no message', () => new Response('undecodable', { headers: { 'X-Image-Width': '1', 'X-Image-Height': '1' } }), true, 'Unknown rendering error'],
    ['the canvas has no 2D context', () => pageImage(10, 10), false, 'No context'],
  ])('reports an error when %s', async (_, answer, context, message) => {
    stubFetch(answer);
    hasContext = context;
    const onRenderError = vi.fn();
    render(<PageCanvas proxy={new ProxyHandle('proxy-1', 1)} pageNumber={1} scale={1} onRenderError={onRenderError} />);
    await vi.waitFor(() => expect(onRenderError).toHaveBeenCalledTimes(1));
    expect(onRenderError.mock.calls[0][0].message).toBe(message);
  });

  it('removal cancels the running render and ignores its outcome', async () => {
    const calls = stubFetch((call) => (call.url.endsWith('/cancel') ? new Response('null') : heldUntilAborted(call)));
    const onRenderError = vi.fn();
    const onRenderSuccess = vi.fn();
    const { unmount } = render(
      <PageCanvas proxy={new ProxyHandle('proxy-1', 1)} pageNumber={1} scale={1} onRenderError={onRenderError} onRenderSuccess={onRenderSuccess} />,
    );
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    unmount();
    await settle();
    expect(cancelCalls(calls)).toHaveLength(1);
    expect(onRenderError).not.toHaveBeenCalled();
    expect(onRenderSuccess).not.toHaveBeenCalled();
  });

  it('clears another page at once instead of leaving it on screen', async () => {
    stubFetch((call) => (JSON.parse(call.body as string).page === 2 ? heldUntilAborted(call) : pageImage(20, 20)));
    const onRenderSuccess = vi.fn();
    const proxy = new ProxyHandle('proxy-1', 2);
    const { rerender, container } = render(<PageCanvas proxy={proxy} pageNumber={1} scale={1} onRenderSuccess={onRenderSuccess} />);
    await vi.waitFor(() => expect(onRenderSuccess).toHaveBeenCalled());
    expect(container.querySelector('canvas')!.width).toBe(20);
    rerender(<PageCanvas proxy={proxy} pageNumber={2} scale={1} onRenderSuccess={onRenderSuccess} />);
    expect(container.querySelector('canvas')!.width).toBe(0);
  });
});
