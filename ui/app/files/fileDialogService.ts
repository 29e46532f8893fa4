import { dialogs } from '../../bridge';
import type { DialogFilter } from '../../bridge/dialogs';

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

  saveFile(title = 'Save PDF File', filters: DialogFilter[] = [PDF_FILTER], defaultPath?: string): Promise<string | null> {
    return dialogs.save({ title, filters, defaultPath });
  }
}

export const fileDialogService = new FileDialogService();
