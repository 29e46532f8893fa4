import { dialogs } from '../../bridge';
import type { DialogFilter } from '../../bridge/dialogs';
import { rememberFolderOf, startingSavePath } from './saveFolder';

export const PDF_FILTER: DialogFilter = { name: 'PDF Files', extensions: ['pdf'] };
export const ALL_FILES_FILTER: DialogFilter = { name: 'All Files', extensions: ['*'] };

/** The host's native open and save dialogs; every method yields null when the user cancels. */
export class FileDialogService {
  async openFile(
    title = 'Select PDF File',
    filters: DialogFilter[] = [PDF_FILTER, ALL_FILES_FILTER],
    defaultPath?: string,
  ): Promise<string | null> {
    const answer: string | string[] | null = await dialogs.open({ title, filters, defaultPath, multiple: false, directory: false });
    return Array.isArray(answer) ? (answer[0] ?? null) : answer;
  }

  async openMultipleFiles(
    title = 'Select PDF Files',
    filters: DialogFilter[] = [PDF_FILTER],
    defaultPath?: string,
  ): Promise<string[] | null> {
    const answer: string | string[] | null = await dialogs.open({ title, filters, defaultPath, multiple: true, directory: false });
    if (answer === null) return null;
    return Array.isArray(answer) ? answer : [answer];
  }

  /** A bare file name is proposed in the folder the user works in (see saveFolder). */
  async saveFile(title = 'Save PDF File', filters: DialogFilter[] = [PDF_FILTER], defaultPath?: string): Promise<string | null> {
    const answer = await dialogs.save({ title, filters, defaultPath: defaultPath && startingSavePath(defaultPath) });
    if (answer) rememberFolderOf(answer);
    return answer;
  }
}

export const fileDialogService = new FileDialogService();
