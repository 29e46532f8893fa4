import { jsonResponse, stubFetch, type RecordedCall } from '../../bridge/testing';

/**
 * A scripted router for unit tests of the open and save flows: dialogs answer from queues,
 * files on "disk" are listed with their sizes, and uploads are recorded.
 */
export function scriptedHost(options: { disk?: Record<string, number>; open?: unknown[]; save?: unknown[] } = {}) {
  const disk = options.disk ?? {};
  const openAnswers = [...(options.open ?? [])];
  const saveAnswers = [...(options.save ?? [])];
  let nextId = 1;
  const json = (call: RecordedCall) => (typeof call.body === 'string' ? JSON.parse(call.body) : null);

  const calls = stubFetch(async (call) => {
    if (call.url === '/ipc/dialog/open') return jsonResponse(openAnswers.shift() ?? null);
    if (call.url === '/ipc/dialog/save') return jsonResponse(saveAnswers.shift() ?? null);
    if (call.url === '/ipc/fs/write_file') return jsonResponse(null);
    if (call.url === '/api/files/open') {
      const { path } = json(call);
      if (!(path in disk)) return jsonResponse({ error: 'No such file' }, 422);
      return jsonResponse({ fileId: `f${nextId++}`, name: 'engine-name', size: disk[path], lastModified: 1, type: 'application/octet-stream' });
    }
    if (call.url === '/api/files' && call.method === 'POST') {
      const blob = call.body as Blob;
      return jsonResponse({
        fileId: `f${nextId++}`,
        name: decodeURIComponent(call.headers.get('X-File-Name') ?? ''),
        size: blob.size,
        lastModified: Number(call.headers.get('X-File-Last-Modified')),
        type: 'application/pdf',
      });
    }
    if (/^\/api\/files\/[^/]+(\/save)?$/.test(call.url)) return jsonResponse(null);
    return jsonResponse({ error: `unexpected ${call.method} ${call.url}` }, 404);
  });

  return {
    calls,
    requests: () => calls.map((call) => `${call.method} ${call.url}`),
    bodyOf: (url: string) => json(calls.find((call) => call.url === url)!),
  };
}
