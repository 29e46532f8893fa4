export const MAX_FILE_SIZE = 52428800;
export const PDF_MIME_TYPE = 'application/pdf';

export type UploadErrorKind = 'file-type' | 'file-size' | 'general';

export interface UploadError {
  kind: UploadErrorKind;
  message: string;
}

export const INVALID_TYPE_MESSAGE = 'Please select a valid PDF file. Only PDF files are supported.';
export const NO_PDF_DROPPED_MESSAGE = 'No valid PDF files found. Please drop only PDF files.';
export const READ_FAILED_MESSAGE = 'Failed to load the selected PDF file. Please try again.';
export const SOME_FILES_FAILED_PREFIX = 'Some files could not be loaded: ';
export const FILE_READ_FAILED_ENTRY = 'Failed to load file';

/** Bytes as megabytes with one decimal, as the size message shows them. */
export function sizeInMegabytes(bytes: number): string {
  return (bytes / 1048576).toFixed(1);
}

/** The reason a file cannot be opened, or null when it is a PDF of an accepted size. */
export function checkPdfFile(file: { type: string; size: number }): UploadError | null {
  if (file.type !== PDF_MIME_TYPE) return { kind: 'file-type', message: INVALID_TYPE_MESSAGE };
  if (file.size > MAX_FILE_SIZE) {
    return {
      kind: 'file-size',
      message: `File size must be less than 50MB. Your file is ${sizeInMegabytes(file.size)}MB.`,
    };
  }
  return null;
}

/** One error for a batch: "Some files could not be loaded: a.pdf: ..., b.pdf: ...". */
export function batchError(failures: string[]): UploadError | null {
  if (failures.length === 0) return null;
  return { kind: 'general', message: SOME_FILES_FAILED_PREFIX + failures.join(', ') };
}
