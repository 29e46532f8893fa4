import { isCancellation, type FileRecord } from '../../bridge';
import { checkPdfFile, fileNameFromPath, INVALID_TYPE_MESSAGE, loadFailureMessage, PDF_MIME_TYPE, READ_FAILED_MESSAGE } from '../files';
import type { OpenedFile, PdfDocumentHandle } from '../state';

/** What opening a document named on the command line needs from the engine. */
export interface LaunchServices {
  openPath: (path: string) => Promise<FileRecord>;
  loadPDF: (file: OpenedFile) => Promise<PdfDocumentHandle>;
  releaseFile: (fileId: string) => void;
}

export type LaunchOutcome =
  | { file: OpenedFile; document: PdfDocumentHandle }
  | { error: string; details?: string }
  /** The user would not give a protected file's password. */
  | { cancelled: true };

function messageOf(failure: unknown): string {
  return failure instanceof Error && failure.message ? failure.message : 'Failed to load PDF';
}

const hasPdfExtension = (path: string) => /\.pdf$/i.test(path);

/**
 * Reads and parses a document named on the command line. A file manager passes PDFs by their
 * content type, so the name need not end in ".pdf": the content decides. A file that is not a
 * PDF gets the message a wrong pick in the open dialog gets, and an unreadable one the
 * message of a failed read; nothing is kept of a file that did not open.
 */
export async function openLaunchedFile(path: string, services: LaunchServices): Promise<LaunchOutcome> {
  let file: OpenedFile;
  try {
    const record = await services.openPath(path);
    file = { ...record, name: fileNameFromPath(path), type: PDF_MIME_TYPE };
  } catch (failure) {
    return { error: READ_FAILED_MESSAGE, details: `${path}: ${messageOf(failure)}` };
  }
  const problem = checkPdfFile(file);
  if (problem) {
    services.releaseFile(file.fileId);
    return { error: problem.message };
  }
  try {
    return { file, document: await services.loadPDF(file) };
  } catch (failure) {
    services.releaseFile(file.fileId);
    if (isCancellation(failure)) return { cancelled: true };
    // "Could not open broken.pdf: the file is not a PDF." says it for a .pdf; any other file was
    // simply not a PDF to begin with.
    return hasPdfExtension(path)
      ? { error: loadFailureMessage(file.name, failure) }
      : { error: INVALID_TYPE_MESSAGE, details: messageOf(failure) };
  }
}
