export { SafePdfDataHolder, useSafePdfData, type PdfData, type SafePdfData } from './safePdfData';
export { usePageDimensions, type PageDimensionsList } from './usePageDimensions';
export { usePdfProxy, type PdfProxyState } from './usePdfProxy';
export { useDisplayedPageSizes } from './useDisplayedPageSizes';
