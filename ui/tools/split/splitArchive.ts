import { files, jobs } from '../../bridge';
import { releaseResult, type EngineFile } from '../../app/download';
import { fileDialogService, type SaveOutcome } from '../../app/files';
import type { PlannedPart } from './splitModes';

const ZIP_FILTER = { name: 'ZIP Archives', extensions: ['zip'] };

/**
 * Cuts the opened file in the engine, at the split points ("{base}_k.pdf") or into the parts of
 * a plan ("{name}.pdf"), into "{base}_split.zip", and writes the archive where the user picks in
 * the save dialog, proposing the archive's name. A cancelled dialog writes nothing. The archive
 * never passes through the page.
 */
export async function saveSplitArchive(
  fileId: string,
  cut: { splitPoints: readonly number[] } | { parts: readonly PlannedPart[] },
): Promise<SaveOutcome> {
  const archive = await jobs.run<EngineFile>('split', { fileId, ...cut });
  try {
    const path = await fileDialogService.saveFile('Save ZIP Archive', [ZIP_FILTER], archive.name);
    if (!path) return { status: 'cancelled' };
    await files.save(archive.fileId, path);
    return { status: 'saved', path };
  } finally {
    releaseResult(archive);
  }
}
