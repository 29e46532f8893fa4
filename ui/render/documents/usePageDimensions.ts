import { useEffect, useState } from 'react';
import { DocumentHandle, type PageDimensions, type ProxyHandle, type ViewportSize } from '../../bridge';
import { pdfService, type PDFDocument } from '../pdfService';

/**
 * One entry per page, in page order. A document gives unrotated crop-box sizes with their
 * `rotation`; a proxy gives the rasteriser's scale-1 viewports, rotation already applied.
 */
export type PageDimensionsList = PageDimensions[] | ViewportSize[];

function readDimensions(input: PDFDocument | ProxyHandle): Promise<PageDimensionsList> {
  if (input instanceof DocumentHandle) {
    return Promise.resolve(
      Array.from({ length: pdfService.getPageCount(input) }, (_, index) =>
        pdfService.getPageDimensions(input, index + 1),
      ),
    );
  }
  return input.pages();
}

/** The page sizes a screen lays its pages out with; empty when there is no input or on failure. */
export function usePageDimensions(input: PDFDocument | ProxyHandle | null | undefined): PageDimensionsList {
  const [dimensions, setDimensions] = useState<PageDimensionsList>([]);

  useEffect(() => {
    setDimensions([]);
    if (input === null || input === undefined) return;
    let current = true;
    readDimensions(input).then(
      (list) => current && setDimensions(list),
      () => current && setDimensions([]),
    );
    return () => {
      current = false;
    };
  }, [input]);

  return dimensions;
}
