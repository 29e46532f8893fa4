import { afterEach, describe, expect, it, vi } from 'vitest';
import { savePdf } from './savePdf';
import { scriptedHost } from './scriptedHost';

afterEach(() => vi.unstubAllGlobals());

describe('savePdf', () => {
  it('proposes the suggested name and has the engine write its result', async () => {
    const host = scriptedHost({ save: ['/home/ann/processed_a.pdf'] });
    expect(await savePdf({ fileId: 'r7' }, 'processed_a.pdf')).toEqual({ status: 'saved', path: '/home/ann/processed_a.pdf' });
    expect(host.bodyOf('/ipc/dialog/save')).toEqual({
      title: 'Save PDF',
      filters: [{ name: 'PDF Files', extensions: ['pdf'] }],
      defaultPath: 'processed_a.pdf',
    });
    expect(host.bodyOf('/api/files/r7/save')).toEqual({ path: '/home/ann/processed_a.pdf' });
  });

  it('writes bytes the page holds through the host', async () => {
    const host = scriptedHost({ save: ['/tmp/out.pdf'] });
    const bytes = new Uint8Array([37, 80, 68, 70]);
    await savePdf(bytes, 'out.pdf');
    const write = host.calls.find((call) => call.url === '/ipc/fs/write_file')!;
    expect(write.body).toEqual(bytes);
    expect(write.headers.get('X-Vellora-Path')).toBe(encodeURIComponent('/tmp/out.pdf'));
  });

  it('writes nothing when the dialog is cancelled', async () => {
    const host = scriptedHost({ save: [null] });
    expect(await savePdf({ fileId: 'r7' }, 'x.pdf')).toEqual({ status: 'cancelled' });
    expect(host.requests()).toEqual(['POST /ipc/dialog/save']);
  });

  it('lets a failed write reach the caller', async () => {
    vi.stubGlobal('fetch', async (url: string) =>
      url === '/ipc/dialog/save'
        ? new Response(JSON.stringify('/tmp/out.pdf'))
        : new Response(JSON.stringify({ error: 'Disk full' }), { status: 422 }),
    );
    await expect(savePdf({ fileId: 'r7' }, 'x.pdf')).rejects.toThrow('Disk full');
  });
});
