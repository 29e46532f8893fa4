export type ErrorType = 'upload' | 'processing' | 'network' | 'unknown';

const containsAny = (text: string, words: string[]) => words.some((word) => text.includes(word));

export function errorMessageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && 'message' in error && typeof error.message === 'string') return error.message;
  return '';
}

function aroseInPdfService(error: unknown): boolean {
  return error instanceof Error && (error.stack ?? '').toLowerCase().includes('pdfservice');
}

/** The screen's context decides first; a context it does not know leaves it to the message. */
export function classifyError(error: unknown, context?: string): ErrorType {
  const where = (context ?? '').toLowerCase();
  if (containsAny(where, ['upload', 'file'])) return 'upload';
  if (containsAny(where, ['process', 'crop'])) return 'processing';
  if (containsAny(where, ['network', 'fetch'])) return 'network';

  const message = errorMessageOf(error).toLowerCase();
  if (containsAny(message, ['file', 'upload'])) return 'upload';
  if (containsAny(message, ['pdf', 'crop', 'render'])) return 'processing';
  if (containsAny(message, ['network', 'fetch', 'connection'])) return 'network';
  if (aroseInPdfService(error)) return 'processing';
  return 'unknown';
}

type MessageRule = [keywords: string[], message: string];

const MESSAGES: Record<ErrorType, { rules: MessageRule[]; fallback: string }> = {
  upload: {
    rules: [
      [['file type', 'invalid'], 'Please select a valid PDF file. Only PDF files are supported.'],
      [['size', 'large'], 'The selected file is too large. Please choose a file smaller than 50MB.'],
      [['corrupted', 'damaged'], 'The PDF file appears to be corrupted. Please try a different file.'],
    ],
    fallback: 'Failed to upload the PDF file. Please try again with a different file.',
  },
  processing: {
    rules: [
      [['crop', 'bounds'], 'Invalid crop settings. Please adjust the crop boundaries and try again.'],
      [['render', 'display'], 'Unable to display the PDF. The file may be corrupted or unsupported.'],
      [['memory', 'resources'], 'The PDF is too complex to process. Please try a simpler file.'],
    ],
    fallback: 'Failed to process the PDF. Please check your file and try again.',
  },
  network: {
    rules: [
      [['timeout'], 'Request timed out. Please check your internet connection and try again.'],
      [['offline', 'connection'], 'You appear to be offline. Please check your internet connection.'],
    ],
    fallback: 'Network error occurred. Please check your connection and try again.',
  },
  unknown: {
    rules: [],
    fallback: 'An unexpected error occurred. Please try again or contact support if the problem persists.',
  },
};

/** The fixed, friendly message for a failure; raw failure texts are never shown as headlines. */
export function userMessageFor(error: unknown, type: ErrorType): string {
  const message = errorMessageOf(error).toLowerCase();
  const { rules, fallback } = MESSAGES[type];
  return rules.find(([keywords]) => containsAny(message, keywords))?.[1] ?? fallback;
}

/** "upload" -> "Upload Error": the title under which a screen shows its local error. */
export function errorTitleFor(type: ErrorType): string {
  return `${type.charAt(0).toUpperCase()}${type.slice(1)} Error`;
}
