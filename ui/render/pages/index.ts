export { LazyPage, PREVIEW_DELAY_MS, type LazyPageProps } from './LazyPage';
export { LoadingIndicator, type LoadingIndicatorProps, type LoadingIndicatorSize } from './LoadingIndicator';
export { PageCanvas, type PageCanvasProps } from './PageCanvas';
export { PreviewPlaceholder, type PreviewPlaceholderProps } from './PreviewPlaceholder';
export type { PreviewGenerator, ResultPreview } from './resultPreview';
export { OriginalAndResult, type OriginalAndResultProps } from './OriginalAndResult';
