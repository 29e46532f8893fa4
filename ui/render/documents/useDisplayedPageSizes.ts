import { useMemo } from 'react';
import { visualSize } from '../../areas/geometry/frame';
import { pdfService, type PDFDocument } from '../pdfService';

/** Every page's size as displayed (rotation applied), in points: how the tools lay pages out. */
export function useDisplayedPageSizes(document: PDFDocument | null, pageCount: number) {
  return useMemo(
    () =>
      document
        ? Array.from({ length: pageCount }, (_, index) => visualSize(pdfService.getPageDimensions(document, index + 1)))
        : [],
    [document, pageCount],
  );
}
