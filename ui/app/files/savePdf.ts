import { files, fs } from '../../bridge';
import { fileDialogService, PDF_FILTER } from './fileDialogService';
import { announceSaved } from './savedFiles';

/** A result held by the engine (saved there, no bytes cross over) or bytes the page holds. */
export type SaveSource = Uint8Array | { fileId: string };

export type SaveOutcome = { status: 'saved'; path: string } | { status: 'cancelled' };

/**
 * Asks where to save, proposing the suggested name, and writes the result there. A cancelled
 * dialog writes nothing and yields "cancelled", so the caller can stay open. Write failures
 * reach the caller; both writers replace the file atomically, so a failure leaves no half file.
 */
export async function savePdf(source: SaveSource, suggestedName: string): Promise<SaveOutcome> {
  const path = await fileDialogService.saveFile('Save PDF', [PDF_FILTER], suggestedName);
  if (!path) return { status: 'cancelled' };
  if (source instanceof Uint8Array) await fs.writeFile(path, source);
  else await files.save(source.fileId, path);
  announceSaved(path);
  return { status: 'saved', path };
}
