import { describe, expect, it } from 'vitest';
import { classifyError, errorTitleFor, userMessageFor, type ErrorType } from './classifyError';

describe('classifyError', () => {
  it.each<[string, string | undefined, ErrorType]>([
    ['anything', 'upload', 'upload'],
    ['anything', 'File picker', 'upload'],
    ['anything', 'processing', 'processing'],
    ['anything', 'crop', 'processing'],
    ['anything', 'network', 'network'],
    ['anything', 'fetch-result', 'network'],
    // The context wins over the message.
    ['failed to fetch', 'upload', 'upload'],
    // An unknown context leaves the decision to the message.
    ['Could not read file', 'deskew-batch', 'upload'],
    ['Upload stopped', undefined, 'upload'],
    ['Failed to load PDF: broken xref', undefined, 'processing'],
    ['Bad crop box', undefined, 'processing'],
    ['render failed on page 2', undefined, 'processing'],
    ['NetworkError when attempting', undefined, 'network'],
    ['Failed to fetch', undefined, 'network'],
    ['connection reset', undefined, 'network'],
    ['', undefined, 'unknown'],
    ['something odd', 'deskew-batch', 'unknown'],
  ])('%j with context %j is %s', (message, context, expected) => {
    expect(classifyError(new Error(message), context)).toBe(expected);
  });

  it('looks at strings and message-bearing objects too', () => {
    expect(classifyError('file missing')).toBe('upload');
    expect(classifyError({ message: 'timeout on fetch' })).toBe('network');
    expect(classifyError(null)).toBe('unknown');
  });

  it('counts a failure raised inside the PDF service as processing', () => {
    const inside = new Error('x is undefined');
    inside.stack = 'Error: x is undefined\n    at PDFService.loadPDF (/render/pdfService.ts:10:3)';
    const outside = new Error('x is undefined');
    outside.stack = 'Error: x is undefined\n    at Viewer (/render/Viewer.tsx:10:3)';
    expect(classifyError(inside)).toBe('processing');
    expect(classifyError(outside)).toBe('unknown');
  });
});

describe('userMessageFor', () => {
  it.each<[ErrorType, string, string]>([
    ['upload', 'Invalid header', 'Please select a valid PDF file. Only PDF files are supported.'],
    ['upload', 'wrong file type', 'Please select a valid PDF file. Only PDF files are supported.'],
    ['upload', 'size limit', 'The selected file is too large. Please choose a file smaller than 50MB.'],
    ['upload', 'too large', 'The selected file is too large. Please choose a file smaller than 50MB.'],
    ['upload', 'xref damaged', 'The PDF file appears to be corrupted. Please try a different file.'],
    ['upload', 'corrupted stream', 'The PDF file appears to be corrupted. Please try a different file.'],
    ['upload', 'nope', 'Failed to upload the PDF file. Please try again with a different file.'],
    ['processing', 'crop too small', 'Invalid crop settings. Please adjust the crop boundaries and try again.'],
    ['processing', 'out of bounds', 'Invalid crop settings. Please adjust the crop boundaries and try again.'],
    ['processing', 'cannot render', 'Unable to display the PDF. The file may be corrupted or unsupported.'],
    ['processing', 'display lost', 'Unable to display the PDF. The file may be corrupted or unsupported.'],
    ['processing', 'out of memory', 'The PDF is too complex to process. Please try a simpler file.'],
    ['processing', 'no resources', 'The PDF is too complex to process. Please try a simpler file.'],
    ['processing', 'nope', 'Failed to process the PDF. Please check your file and try again.'],
    ['network', 'timeout', 'Request timed out. Please check your internet connection and try again.'],
    ['network', 'offline', 'You appear to be offline. Please check your internet connection.'],
    ['network', 'connection refused', 'You appear to be offline. Please check your internet connection.'],
    ['network', 'nope', 'Network error occurred. Please check your connection and try again.'],
    ['unknown', 'invalid timeout crop', 'An unexpected error occurred. Please try again or contact support if the problem persists.'],
  ])('%s / %j', (type, message, expected) => {
    expect(userMessageFor(new Error(message), type)).toBe(expected);
  });

  it('takes the first matching row', () => {
    expect(userMessageFor(new Error('invalid size'), 'upload')).toBe('Please select a valid PDF file. Only PDF files are supported.');
    expect(userMessageFor(new Error('render memory'), 'processing')).toBe(
      'Unable to display the PDF. The file may be corrupted or unsupported.',
    );
  });

  it('titles a local error by its kind', () => {
    expect(['upload', 'processing', 'network', 'unknown'].map((t) => errorTitleFor(t as ErrorType))).toEqual([
      'Upload Error',
      'Processing Error',
      'Network Error',
      'Unknown Error',
    ]);
  });
});
