export { PDFViewer } from './PDFViewer';
export { VirtualList, type ListScroll, type VirtualListProps } from './VirtualList';
export { VIEWER_DEFAULTS, type PDFViewerProps, type ResolvedPage, type ToolInfo } from './viewerConfig';
export { FALLBACK_PAGE_SIZE, pageViewSize, type PageSize } from './pageItems';
export type { ViewMode, ZoomMode } from './zoom';
