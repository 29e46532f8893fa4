import { describe, expect, it } from 'vitest';
import { chainedFileName } from './chainedFileName';

describe('chainedFileName', () => {
  it.each([
    ['report.pdf', 'crop', 'report_crop.pdf'],
    ['Report.PDF', 'crop', 'Report.PDF_crop.pdf'],
    ['a.pdf.pdf', 'sign', 'a.pdf_sign.pdf'],
    ['draft.pdf v2.pdf', 'hide', 'draft v2.pdf_hide.pdf'],
    ['scan', 'deskew', 'scan_deskew.pdf'],
    [undefined, 'crop', 'processed.pdf'],
  ])('%s applied with %s', (name, toolId, expected) => {
    expect(chainedFileName(name, toolId)).toBe(expected);
  });
});
