import { describe, expect, it } from 'vitest';
import { rememberFolderOf, startingSavePath } from './saveFolder';

// One sequence: the folder is the program's memory of where the user works.
describe('where a save dialog starts', () => {
  it('proposes the bare name until a file comes from disk, then the folder of the last file opened or saved', () => {
    expect(startingSavePath('cropped_a.pdf')).toBe('cropped_a.pdf');
    rememberFolderOf('/home/ana/reports/a.pdf');
    expect(startingSavePath('cropped_a.pdf')).toBe('/home/ana/reports/cropped_a.pdf');
    rememberFolderOf('/srv/out/cropped_a.pdf');
    expect(startingSavePath('next.pdf')).toBe('/srv/out/next.pdf');
    rememberFolderOf('dropped.pdf');
    expect(startingSavePath('next.pdf'), 'a path without a folder changes nothing').toBe('/srv/out/next.pdf');
    expect(startingSavePath('/tmp/given.pdf'), 'a proposed folder stands').toBe('/tmp/given.pdf');
    rememberFolderOf('/top.pdf');
    expect(startingSavePath('x.pdf')).toBe('/x.pdf');
    rememberFolderOf('C:\\Users\\ana\\b.pdf');
    expect(startingSavePath('x.pdf')).toBe('C:\\Users\\ana\\x.pdf');
  });
});
