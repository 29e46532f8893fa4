import type { DocumentHandle, ProxyHandle } from '../../bridge';
import { PageCanvas, PreviewPlaceholder } from '../../render/pages';
import { pageMark } from './ocrSettings';
import { useOcrStore } from './ocrStore';

export interface OcrPageViewProps {
  document: DocumentHandle;
  proxy: ProxyHandle | null;
  pageNumber: number;
  scale: number;
  /** The page as displayed (rotation applied), points. */
  pageSize: { width: number; height: number };
  isCurrent: boolean;
}

/** One page with its mark: "has text" (left as it is) or "scanned" (read). */
export function OcrPageView({ document, proxy, pageNumber, scale, pageSize, isCurrent }: OcrPageViewProps) {
  const mark = useOcrStore((state) => pageMark(state.hasText?.[pageNumber - 1]));
  const width = pageSize.width * scale;
  const height = pageSize.height * scale;
  return (
    <div className="relative bg-white shadow" style={{ width, height }} data-testid={`ocr-page-${pageNumber}`} data-mark={mark ?? ''}>
      {proxy ? (
        <PageCanvas proxy={proxy} document={document} pageNumber={pageNumber} scale={scale} width={width} height={height} />
      ) : (
        <PreviewPlaceholder width={width} height={height} label="Loading..." />
      )}
      {isCurrent && <div className="pointer-events-none absolute inset-0 ring-4 ring-blue-500" />}
      {mark && (
        <span
          className={`absolute right-2 top-2 rounded-full px-3 py-1 text-sm font-semibold text-white shadow ${
            mark === 'scanned' ? 'bg-amber-800' : 'bg-green-800'
          }`}
        >
          {mark}
        </span>
      )}
    </div>
  );
}
