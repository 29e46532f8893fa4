import { files } from '../../bridge';
import type { OpenedFile } from '../state/appState';
import { fileDialogService, PDF_FILTER } from './fileDialogService';
import { rememberFolderOf } from './saveFolder';
import {
  batchError,
  checkPdfFile,
  FILE_READ_FAILED_ENTRY,
  INVALID_TYPE_MESSAGE,
  NO_PDF_DROPPED_MESSAGE,
  PDF_MIME_TYPE,
  READ_FAILED_MESSAGE,
  type UploadError,
} from './fileChecks';
import { fileNameFromPath } from './fileNames';

/**
 * What an attempt to open files produced: the files that passed, whether they go to the
 * several-files handler, and the error to show (files and an error may come together).
 */
export interface OpenOutcome {
  files: OpenedFile[];
  several: boolean;
  error: UploadError | null;
}

const failed = (error: UploadError): OpenOutcome => ({ files: [], several: false, error });

/** Asks the native dialog for one path or, when several are wanted, for a list. Null: cancelled. */
export async function pickPdfPaths(wantSeveral: boolean): Promise<string[] | null> {
  if (wantSeveral) {
    const paths = await fileDialogService.openMultipleFiles('Select PDF Files', [PDF_FILTER]);
    return paths && paths.length > 0 ? paths : null;
  }
  const path = await fileDialogService.openFile('Select PDF File', [PDF_FILTER]);
  return path ? [path] : null;
}

/**
 * Has the engine read the file at a dialog path; the bytes never pass through the page.
 * Such a file is named after the path's last segment, counts as a PDF and is stamped now.
 */
export async function openPath(path: string): Promise<OpenedFile> {
  const record = await files.openPath(path);
  rememberFolderOf(path);
  return { ...record, name: fileNameFromPath(path), type: PDF_MIME_TYPE, lastModified: Date.now() };
}

/** Hands a file the page holds to the engine as raw bytes; the page's own description of it stands. */
async function uploadFile(file: File): Promise<OpenedFile> {
  const record = await files.upload(file);
  return { ...record, name: file.name, type: file.type, lastModified: file.lastModified };
}

/** Refused files must not stay in the engine's memory. */
function releaseQuietly(file: OpenedFile): void {
  files.release(file.fileId).catch(() => {});
}

async function openCheckedPath(path: string): Promise<{ file: OpenedFile } | { failure: string }> {
  let file: OpenedFile;
  try {
    file = await openPath(path);
  } catch {
    return { failure: `${path}: ${FILE_READ_FAILED_ENTRY}` };
  }
  const problem = checkPdfFile(file);
  if (!problem) return { file };
  releaseQuietly(file);
  return { failure: `${file.name}: ${problem.message}` };
}

/** Reads and checks the picked paths: two or more go to the several-files handler. */
export async function openPickedPaths(paths: string[]): Promise<OpenOutcome> {
  if (paths.length >= 2) {
    const opened: OpenedFile[] = [];
    const failures: string[] = [];
    for (const path of paths) {
      const result = await openCheckedPath(path);
      if ('file' in result) opened.push(result.file);
      else failures.push(result.failure);
    }
    return { files: opened, several: true, error: batchError(failures) };
  }

  let file: OpenedFile;
  try {
    file = await openPath(paths[0]);
  } catch {
    return failed({ kind: 'general', message: READ_FAILED_MESSAGE });
  }
  const problem = checkPdfFile(file);
  if (problem) {
    releaseQuietly(file);
    return failed(problem);
  }
  return { files: [file], several: false, error: null };
}

/**
 * Checks files the page holds (chosen in the file input, or dropped) and uploads those that
 * pass, as raw bytes. Several go to the several-files handler only when it is wanted.
 */
export async function openPageFiles(chosen: File[], wantSeveral: boolean): Promise<OpenOutcome | null> {
  if (chosen.length === 0) return null;

  if (chosen.length >= 2 && wantSeveral) {
    const opened: OpenedFile[] = [];
    const failures: string[] = [];
    for (const file of chosen) {
      const problem = checkPdfFile(file);
      if (problem) {
        failures.push(`${file.name}: ${problem.message}`);
        continue;
      }
      try {
        opened.push(await uploadFile(file));
      } catch {
        failures.push(`${file.name}: ${FILE_READ_FAILED_ENTRY}`);
      }
    }
    return { files: opened, several: true, error: batchError(failures) };
  }

  const [first] = chosen;
  const problem = checkPdfFile(first);
  if (problem) return failed(problem);
  try {
    return { files: [await uploadFile(first)], several: false, error: null };
  } catch {
    return failed({ kind: 'general', message: READ_FAILED_MESSAGE });
  }
}

/** Dropped files: anything that is not a PDF is ignored, and only complained about when nothing is left. */
export function openDroppedFiles(dropped: File[], wantSeveral: boolean): Promise<OpenOutcome | null> {
  if (dropped.length === 0) return Promise.resolve(null);
  const pdfs = dropped.filter((file) => file.type === PDF_MIME_TYPE);
  if (pdfs.length === 0) {
    const message = dropped.length === 1 ? INVALID_TYPE_MESSAGE : NO_PDF_DROPPED_MESSAGE;
    return Promise.resolve(failed({ kind: 'file-type', message }));
  }
  return openPageFiles(pdfs, wantSeveral);
}
