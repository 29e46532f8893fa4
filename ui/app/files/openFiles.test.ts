import { afterEach, describe, expect, it, vi } from 'vitest';
import { openDroppedFiles, openPageFiles, openPickedPaths, pickPdfPaths } from './openFiles';
import { scriptedHost } from './scriptedHost';

afterEach(() => vi.unstubAllGlobals());

const MB = 1048576;
const pdf = (name: string, size = 100) => new File([new Uint8Array(size)], name, { type: 'application/pdf', lastModified: 42 });
const png = (name: string) => new File([new Uint8Array(10)], name, { type: 'image/png' });

describe('opening through the dialog', () => {
  it('asks for one PDF with only the PDF filter, or for several', async () => {
    const host = scriptedHost({ open: ['/tmp/a.pdf', ['/tmp/a.pdf', '/tmp/b.pdf']] });
    expect(await pickPdfPaths(false)).toEqual(['/tmp/a.pdf']);
    expect(await pickPdfPaths(true)).toEqual(['/tmp/a.pdf', '/tmp/b.pdf']);
    expect(await pickPdfPaths(true)).toBeNull();
    const bodies = host.calls.map((call) => JSON.parse(call.body as string));
    expect(bodies[0]).toEqual({ title: 'Select PDF File', filters: [{ name: 'PDF Files', extensions: ['pdf'] }], multiple: false, directory: false });
    expect(bodies[1]).toMatchObject({ title: 'Select PDF Files', multiple: true });
  });

  it('has the engine read one path and names the file after its last segment', async () => {
    vi.useFakeTimers({ now: 1_700_000_000_000 });
    try {
      const host = scriptedHost({ disk: { 'C:\\docs\\a.pdf': 1000 } });
      const outcome = await openPickedPaths(['C:\\docs\\a.pdf']);
      expect(outcome).toEqual({
        files: [{ fileId: 'f1', name: 'a.pdf', size: 1000, lastModified: 1_700_000_000_000, type: 'application/pdf' }],
        several: false,
        error: null,
      });
      expect(host.bodyOf('/api/files/open')).toEqual({ path: 'C:\\docs\\a.pdf' });
    } finally {
      vi.useRealTimers();
    }
  });

  it('refuses an oversize file and lets the engine drop it', async () => {
    const host = scriptedHost({ disk: { '/tmp/big.pdf': 52428801 } });
    const outcome = await openPickedPaths(['/tmp/big.pdf']);
    expect(outcome.files).toEqual([]);
    expect(outcome.error).toEqual({ kind: 'file-size', message: 'File size must be less than 50MB. Your file is 50.0MB.' });
    await vi.waitFor(() => expect(host.requests()).toContain('DELETE /api/files/f1'));
  });

  it('reports an unreadable path', async () => {
    scriptedHost();
    expect((await openPickedPaths(['/tmp/gone.pdf'])).error).toEqual({
      kind: 'general',
      message: 'Failed to load the selected PDF file. Please try again.',
    });
  });

  it('hands on the good ones of several and names each failure', async () => {
    scriptedHost({ disk: { '/d/one.pdf': 10, '/d/big.pdf': 60 * MB, '/d/three.pdf': 30 } });
    const outcome = await openPickedPaths(['/d/one.pdf', '/d/big.pdf', '/d/three.pdf', '/d/missing.pdf']);
    expect(outcome.several).toBe(true);
    expect(outcome.files.map((file) => file.name)).toEqual(['one.pdf', 'three.pdf']);
    expect(outcome.error).toEqual({
      kind: 'general',
      message:
        'Some files could not be loaded: big.pdf: File size must be less than 50MB. Your file is 60.0MB., /d/missing.pdf: Failed to load file',
    });
  });
});

describe('opening dropped or chosen files', () => {
  it('uploads a dropped PDF as raw bytes with its name and time', async () => {
    const host = scriptedHost();
    const outcome = await openDroppedFiles([pdf('report one.pdf', 300)], false);
    expect(outcome?.files).toEqual([{ fileId: 'f1', name: 'report one.pdf', size: 300, lastModified: 42, type: 'application/pdf' }]);
    expect(host.calls[0].headers.get('X-File-Name')).toBe('report%20one.pdf');
  });

  it.each([
    ['a PDF beside an image opens the PDF quietly', [pdf('a.pdf'), png('b.png')], false, ['a.pdf'], false, null],
    ['two PDFs where one is allowed open the first', [pdf('a.pdf'), pdf('b.pdf')], false, ['a.pdf'], false, null],
    ['two PDFs where several are allowed open both', [pdf('a.pdf'), png('x.png'), pdf('b.pdf')], true, ['a.pdf', 'b.pdf'], true, null],
    [
      'one image is refused',
      [png('b.png')],
      false,
      [],
      false,
      { kind: 'file-type', message: 'Please select a valid PDF file. Only PDF files are supported.' },
    ],
    [
      'several images are refused together',
      [png('b.png'), png('c.png')],
      true,
      [],
      false,
      { kind: 'file-type', message: 'No valid PDF files found. Please drop only PDF files.' },
    ],
  ])('%s', async (_name, dropped, wantSeveral, names, several, error) => {
    scriptedHost();
    const outcome = await openDroppedFiles(dropped, wantSeveral);
    expect(outcome?.files.map((file) => file.name)).toEqual(names);
    expect(outcome?.several).toBe(several);
    expect(outcome?.error).toEqual(error);
  });

  it('does nothing for an empty drop', async () => {
    const host = scriptedHost();
    expect(await openDroppedFiles([], true)).toBeNull();
    expect(host.calls).toHaveLength(0);
  });

  it('checks before uploading, so a refused file never reaches the engine', async () => {
    const host = scriptedHost();
    const big = pdf('big.pdf', 52428801);
    const outcome = await openPageFiles([pdf('a.pdf'), big, png('c.png')], true);
    expect(outcome?.files.map((file) => file.name)).toEqual(['a.pdf']);
    expect(outcome?.error?.message).toBe(
      'Some files could not be loaded: big.pdf: File size must be less than 50MB. Your file is 50.0MB., c.png: Please select a valid PDF file. Only PDF files are supported.',
    );
    expect(host.requests()).toEqual(['POST /api/files']);
  });
});
