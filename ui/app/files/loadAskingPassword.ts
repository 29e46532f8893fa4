import { PasswordRequiredError, type FileRecord } from '../../bridge';
import { pdfService, type PDFDocument } from '../../render/pdfService';
import { askForPassword, type PasswordPrompt } from './passwordPrompt';

/** The failure of an opening whose password the user would not give; never shown as an error. */
export const OPENING_CANCELLED_MESSAGE = 'Opening cancelled';

type OpenableFile = Pick<FileRecord, 'fileId' | 'name'>;

// Files opened with their password in this run: the engine holds them decrypted, and whatever is
// saved from them carries no password.
const unlockedFiles = new Set<string>();

/** Whether the file needed its password to open (its outputs are saved without one). */
export function wasUnlocked(file: Pick<FileRecord, 'fileId'> | null | undefined): boolean {
  return !!file && unlockedFiles.has(file.fileId);
}

/**
 * Parses the file as pdfService.loadPDF does; a protected file asks for its password, again after
 * a wrong one, until it opens or the user cancels (a cancellation, "Opening cancelled"). The
 * password goes to the engine once and is kept nowhere here.
 */
export async function loadAskingPassword(
  file: OpenableFile,
  load: (file: OpenableFile, password?: string) => Promise<PDFDocument> = (f, p) => pdfService.loadPDF(f, p),
  ask: PasswordPrompt = askForPassword,
): Promise<PDFDocument> {
  let password: string | undefined;
  for (;;) {
    try {
      const document = await load(file, password);
      if (password !== undefined) unlockedFiles.add(file.fileId);
      return document;
    } catch (failure) {
      if (!(failure instanceof PasswordRequiredError)) throw failure;
      const answer = await ask({ fileName: file.name, wrongPassword: failure.wrongPassword });
      if (answer === null) throw new Error(OPENING_CANCELLED_MESSAGE);
      password = answer;
    }
  }
}
