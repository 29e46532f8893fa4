import { useCallback } from 'react';
import type { DocumentHandle, ProxyHandle } from '../../bridge';
import { LazyPage, PageCanvas, PreviewPlaceholder } from '../../render/pages';
import type { ViewMode } from '../../render/viewer/zoom';
import { PageNumberOverlay } from './PageNumberOverlay';
import { numberedPagePreview } from './pageNumberService';
import { currentSettings, usePageNumberSettingsStore } from './pageNumberSettings';

export interface PageNumberPageViewProps {
  document: DocumentHandle;
  proxy: ProxyHandle | null;
  pageNumber: number;
  pageCount: number;
  /** Whether the viewer has built this page (it is near the visible part). */
  isVisible: boolean;
  scale: number;
  /** The page as displayed (rotation applied), points. */
  pageSize: { width: number; height: number };
  viewMode: ViewMode;
}

/** Gap between the original and the result in split view, CSS pixels. */
const SPLIT_GAP = 16;

/** One page: the original with its number to drag, and in split view the numbered result beside it. */
export function PageNumberPageView({
  document,
  proxy,
  pageNumber,
  pageCount,
  isVisible,
  scale,
  pageSize,
  viewMode,
}: PageNumberPageViewProps) {
  const store = usePageNumberSettingsStore();
  const settings = currentSettings(store);
  const width = pageSize.width * scale;
  const height = pageSize.height * scale;

  // Reads the settings when the preview runs, so it always shows the latest ones.
  const generator = useCallback(
    (signal: AbortSignal) =>
      numberedPagePreview(document, pageNumber, currentSettings(usePageNumberSettingsStore.getState()), signal),
    [document, pageNumber],
  );

  const original = (
    <div className="relative bg-white shadow" style={{ width, height }} data-testid={`original-page-${pageNumber}`}>
      {proxy ? (
        <PageCanvas proxy={proxy} pageNumber={pageNumber} scale={scale} width={width} height={height} />
      ) : (
        <PreviewPlaceholder width={width} height={height} />
      )}
      <PageNumberOverlay
        pageNumber={pageNumber}
        pageCount={pageCount}
        settings={settings}
        scale={scale}
        boxHeight={height}
        pageHeight={pageSize.height}
        onMarginChange={(bottomMargin) => store.update({ bottomMargin })}
      />
    </div>
  );
  if (viewMode !== 'split') return original;

  return (
    <div className="flex" style={{ gap: SPLIT_GAP }}>
      {original}
      <div className="relative bg-white shadow" style={{ width, height }} data-testid={`result-page-${pageNumber}`}>
        {proxy && isVisible ? (
          <LazyPage
            pageNumber={pageNumber}
            width={width}
            height={height}
            generator={generator}
            refreshKey={`${pageNumber}-${JSON.stringify(settings)}`}
          />
        ) : (
          <PreviewPlaceholder width={width} height={height} label={isVisible ? 'Processing...' : 'Wait...'} />
        )}
      </div>
    </div>
  );
}
