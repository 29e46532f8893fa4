import { files, jobs } from '../../bridge';
import { releaseResult, type EngineFile } from '../../app/download';
import { announceSaved, fileDialogService, type SaveOutcome } from '../../app/files';

const ZIP_FILTER = { name: 'ZIP Archives', extensions: ['zip'] };

/**
 * Cuts the opened file at the split points in the engine ("{base}_k.pdf" in "{base}_split.zip")
 * and writes the archive where the user picks in the save dialog, proposing the archive's name.
 * A cancelled dialog writes nothing. The archive never passes through the page.
 */
export async function saveSplitArchive(fileId: string, splitPoints: readonly number[]): Promise<SaveOutcome> {
  const archive = await jobs.run<EngineFile>('split', { fileId, splitPoints });
  try {
    const path = await fileDialogService.saveFile('Save ZIP Archive', [ZIP_FILTER], archive.name);
    if (!path) return { status: 'cancelled' };
    await files.save(archive.fileId, path);
    announceSaved(path);
    return { status: 'saved', path };
  } finally {
    releaseResult(archive);
  }
}
