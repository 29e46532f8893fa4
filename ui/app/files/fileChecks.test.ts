import { describe, expect, it } from 'vitest';
import { checkPdfFile, MAX_FILE_SIZE } from './fileChecks';
import { fileNameFromPath } from './fileNames';

describe('checkPdfFile', () => {
  it.each([
    ['a PDF of exactly 50 MB', 'application/pdf', 52428800, null],
    ['an empty PDF', 'application/pdf', 0, null],
    [
      'a PDF one byte over',
      'application/pdf',
      52428801,
      { kind: 'file-size', message: 'File size must be less than 50MB. Your file is 50.0MB.' },
    ],
    [
      'a 60 MB PDF',
      'application/pdf',
      60 * 1048576,
      { kind: 'file-size', message: 'File size must be less than 50MB. Your file is 60.0MB.' },
    ],
    [
      'an image, whatever its size',
      'image/png',
      MAX_FILE_SIZE * 2,
      { kind: 'file-type', message: 'Please select a valid PDF file. Only PDF files are supported.' },
    ],
    ['a file of no type', '', 10, { kind: 'file-type', message: 'Please select a valid PDF file. Only PDF files are supported.' }],
  ])('%s', (_name, type, size, expected) => {
    expect(checkPdfFile({ type, size })).toEqual(expected);
  });
});

describe('fileNameFromPath', () => {
  it.each([
    ['/home/ann/docs/report.pdf', 'report.pdf'],
    ['C:\\Users\\ann\\a.pdf', 'a.pdf'],
    ['C:\\Users/ann\\mixed/b.pdf', 'b.pdf'],
    ['plain.pdf', 'plain.pdf'],
    ['/home/ann/folder/', 'document.pdf'],
    ['', 'document.pdf'],
  ])('%j gives %j', (path, name) => {
    expect(fileNameFromPath(path)).toBe(name);
  });
});
