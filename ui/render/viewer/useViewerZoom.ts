import { useCallback, useEffect, useState } from 'react';
import type { PageSize } from './pageItems';
import type { ElementSize } from './useElementSize';
import { clampScale, scaleForZoomMode, zoomIn, zoomOut, type ViewMode, type ZoomMode } from './zoom';

export interface ViewerZoom {
  scale: number;
  zoomMode: ZoomMode;
  zoomIn: () => void;
  zoomOut: () => void;
  setManualScale: (scale: number) => void;
  setZoomMode: (mode: ZoomMode) => void;
}

/**
 * The viewer's scale: computed from the zoom mode, the first page's size and the page area
 * whenever any of them changes; kept as it is in "manual" mode.
 */
export function useViewerZoom(firstPage: PageSize | undefined, pageArea: ElementSize, viewMode: ViewMode): ViewerZoom {
  const [scale, setScale] = useState(1);
  const [zoomMode, setZoomMode] = useState<ZoomMode>('auto');

  useEffect(() => {
    setScale((current) =>
      scaleForZoomMode({
        mode: zoomMode,
        currentScale: current,
        firstPage,
        pageAreaWidth: pageArea.width,
        pageAreaHeight: pageArea.height,
        viewMode,
      }),
    );
  }, [zoomMode, firstPage, pageArea.width, pageArea.height, viewMode]);

  const manual = useCallback((next: (scale: number) => number) => {
    setZoomMode('manual');
    setScale(next);
  }, []);

  return {
    scale,
    zoomMode,
    zoomIn: useCallback(() => manual(zoomIn), [manual]),
    zoomOut: useCallback(() => manual(zoomOut), [manual]),
    setManualScale: useCallback((value: number) => manual(() => clampScale(value)), [manual]),
    setZoomMode,
  };
}
