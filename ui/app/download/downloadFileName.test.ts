import { describe, expect, it } from 'vitest';
import { downloadFileName, isFlatteningForced, suggestedFileName } from './downloadFileName';

const step = (toolId: string, requiresFlattening = false) => ({ toolId, requiresFlattening, timestamp: 0 });

describe('downloadFileName', () => {
  it.each([
    ['a suggested name wins', 'cropped_a.pdf', 'crop', { tools: [step('hide')], originalFilename: 'x.pdf' }, 'cropped_a.pdf'],
    ['chain of crop then split', undefined, 'split', { tools: [step('crop'), step('split')], originalFilename: 'Report.pdf' }, 'Report_crop_split.pdf'],
    ['final .pdf removed in any case', undefined, 'crop', { tools: [step('crop')], originalFilename: 'Scan.PDF' }, 'Scan_crop.pdf'],
    ['only the final .pdf goes', undefined, 'crop', { tools: [step('crop')], originalFilename: 'a.pdf.pdf' }, 'a.pdf_crop.pdf'],
    ['no chain: document and the tool type', undefined, 'merge', null, 'document_merge.pdf'],
    ['an empty suggested name counts as none', '', 'sign', undefined, 'document_sign.pdf'],
  ])('%s', (_case, suggested, toolType, workflow, expected) => {
    expect(downloadFileName(suggested, toolType, workflow)).toBe(expected);
  });
});

describe('suggestedFileName', () => {
  it.each([
    ['crop', 'a.pdf', 'cropped_a.pdf'],
    ['crop', undefined, 'cropped.pdf'],
    ['hide', 'a.pdf', 'processed_a.pdf'],
    ['save-toner', undefined, 'processed.pdf'],
    ['add-text', 'a.pdf', 'processed_a.pdf'],
    ['sign', undefined, 'signed.pdf'],
    ['combine', 'a.pdf', 'combined_a.pdf'],
    ['merge', 'a.pdf', 'combined-document.pdf'],
    ['delete', undefined, 'deleted_pages.pdf'],
    ['reorder', 'a.pdf', 'reordered_a.pdf'],
    ['deskew', undefined, 'straightened_document.pdf'],
    ['page-numbers', undefined, 'numbered_document.pdf'],
    ['page-numbers', 'a.pdf', 'numbered_a.pdf'],
    ['split', 'a.pdf', undefined],
  ])('%s with %s', (toolId, openedName, expected) => {
    expect(suggestedFileName(toolId, openedName)).toBe(expected);
  });
});

describe('isFlatteningForced', () => {
  it.each([
    ['nothing asks for it', false, null, false],
    ['already flattened', true, null, true],
    ['a chained step that needs it', false, { tools: [step('hide', true), step('crop')] }, true],
    ['chained steps that do not', false, { tools: [step('crop'), step('split')] }, false],
  ])('%s', (_case, alreadyFlattened, workflow, expected) => {
    expect(isFlatteningForced(alreadyFlattened, workflow)).toBe(expected);
  });
});
