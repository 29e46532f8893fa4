import { describe, expect, it } from 'vitest';
import { loadFailureMessage } from './loadFailure';

describe('the message for a file that would not open', () => {
  it.each([
    [new Error('Failed to load PDF: the file is damaged and cannot be repaired'), 'Could not open cut.pdf: the file is damaged and cannot be repaired.'],
    [new Error('Failed to load PDF: the file is empty.'), 'Could not open cut.pdf: the file is empty.'],
    [new Error('Failed to load PDF'), 'Could not open cut.pdf.'],
    [new Error('the engine stopped'), 'Could not open cut.pdf: the engine stopped.'],
    [undefined, 'Could not open cut.pdf.'],
  ])('%s -> %s', (failure, expected) => {
    expect(loadFailureMessage('cut.pdf', failure)).toBe(expected);
  });
});
