import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { getToolByRoute } from '../../app/catalogue';
import { useToolSwitch } from '../../app/frame/useToolSwitch';
import { ToolSelectionDialog } from '../../app/tool-selection';
import { estimatedItemHeight, firstPageSize, pageItemHeights, PAGE_FRAME_PADDING } from './pageItems';
import { pageAtScrollPosition } from './pageNavigation';
import { RightPanel } from './RightPanel';
import { ThumbnailStrip } from './ThumbnailStrip';
import { useElementSize } from './useElementSize';
import { useLayoutModeFlags } from './useLayoutModeFlags';
import { useViewerZoom } from './useViewerZoom';
import { VIEWER_DEFAULTS, type PDFViewerProps } from './viewerConfig';
import { ViewerToolbar } from './ViewerToolbar';
import { VirtualList, type ListScroll } from './VirtualList';
import type { ZoomMode } from './zoom';

/**
 * The working screen of the page-based tools: toolbar, thumbnail strip, the virtualised list of
 * page views the tool draws, and the tool's panel on the right. It covers the whole window while
 * open.
 */
export function PDFViewer(props: PDFViewerProps) {
  const {
    inputDocument,
    pdfProxy,
    renderPage,
    pageCount,
    pageDimensions,
    initialPage = VIEWER_DEFAULTS.initialPage,
    forcedPage,
    pageOrder,
    onPageChange,
    toolControlsLeft,
    toolControlsRight,
    headerActions,
    rightPanelContent,
    initialRightSidebarOpen = VIEWER_DEFAULTS.initialRightSidebarOpen,
    toolInfo,
    enableLeftSidebar = VIEWER_DEFAULTS.enableLeftSidebar,
    initialSidebarOpen = VIEWER_DEFAULTS.initialSidebarOpen,
    allowSplitView = VIEWER_DEFAULTS.allowSplitView,
    viewMode = VIEWER_DEFAULTS.viewMode,
    onViewModeChange,
    resolveDocument,
  } = props;
  useLayoutModeFlags();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const switchTool = useToolSwitch();

  const [currentPage, setCurrentPage] = useState(initialPage);
  const [scrollTarget, setScrollTarget] = useState<number | undefined>(initialPage - 1);
  const [isSidebarOpen, setIsSidebarOpen] = useState(initialSidebarOpen);
  const [isRightPanelOpen, setIsRightPanelOpen] = useState(initialRightSidebarOpen);
  const [isToolSelectionOpen, setIsToolSelectionOpen] = useState(false);

  const pageAreaRef = useRef<HTMLDivElement>(null);
  const pageArea = useElementSize(pageAreaRef);
  const knownFirstPage = firstPageSize(pageDimensions);
  const firstPageWidth = knownFirstPage?.width;
  const firstPageHeight = knownFirstPage?.height;
  const firstPage = useMemo(
    () =>
      firstPageWidth !== undefined && firstPageHeight !== undefined
        ? { width: firstPageWidth, height: firstPageHeight }
        : undefined,
    [firstPageWidth, firstPageHeight],
  );
  const zoom = useViewerZoom(firstPage, pageArea, viewMode);
  const { scale } = zoom;

  const itemHeights = useMemo(() => pageItemHeights(pageCount, pageDimensions, scale), [pageCount, pageDimensions, scale]);
  const estimate = estimatedItemHeight(firstPage, scale);

  // The latest callback, so that scrolling does not depend on the tool memoising it.
  const onPageChangeRef = useRef(onPageChange);
  onPageChangeRef.current = onPageChange;
  const currentPageRef = useRef(initialPage);

  /** Makes `page` current; true when it was not. The tool hears of it unless it asked. */
  const changeCurrentPage = useCallback((page: number, tellTool: boolean) => {
    if (currentPageRef.current === page) return false;
    currentPageRef.current = page;
    setCurrentPage(page);
    if (tellTool) onPageChangeRef.current?.(page);
    return true;
  }, []);

  const goToPage = useCallback(
    (page: number, tellTool = true) => {
      if (!Number.isInteger(page) || page < 1 || page > pageCount) return;
      setScrollTarget(page - 1);
      changeCurrentPage(page, tellTool);
    },
    [pageCount, changeCurrentPage],
  );

  useEffect(() => {
    if (forcedPage !== undefined) goToPage(forcedPage, false);
  }, [forcedPage, goToPage]);

  const handleScroll = useCallback(
    ({ scrollTop, viewportHeight, layout, atScrollTarget }: ListScroll) => {
      // The list's own move to a target is no change of page: near the end of the list the
      // target cannot reach the top, and the middle would name an earlier page.
      if (atScrollTarget) return;
      const page = pageAtScrollPosition(layout, scrollTop, viewportHeight);
      if (page !== undefined && changeCurrentPage(page, true)) setScrollTarget(undefined);
    },
    [changeCurrentPage],
  );

  // Zoom from the toolbar keeps the current page's top at the top of the page area.
  const keepCurrentPage = () => setScrollTarget(currentPage - 1);
  const zoomFromToolbar = {
    onZoomIn: () => {
      keepCurrentPage();
      zoom.zoomIn();
    },
    onZoomOut: () => {
      keepCurrentPage();
      zoom.zoomOut();
    },
    onScaleEntered: (value: number) => {
      keepCurrentPage();
      zoom.setManualScale(value);
    },
    onZoomModeChange: (mode: ZoomMode) => {
      keepCurrentPage();
      zoom.setZoomMode(mode);
    },
  };

  // A row at least as wide as the page area, centring pages narrower than it; a wider one grows
  // to the right, where the list scrolls, rather than overflowing to the left, where it cannot.
  const renderItem = useCallback(
    (index: number) => (
      <div className="flex h-full w-max min-w-full justify-center" style={{ padding: PAGE_FRAME_PADDING }}>
        {renderPage(index + 1, true, scale)}
      </div>
    ),
    [renderPage, scale],
  );

  const hasRightPanel = rightPanelContent !== undefined && rightPanelContent !== null;
  const currentTool = getToolByRoute(pathname);

  return (
    <div className="fixed inset-0 z-40 flex flex-col bg-gray-100" data-testid="pdf-viewer">
      <ViewerToolbar
        onBackToHome={() => navigate('/')}
        sidebar={enableLeftSidebar ? { isOpen: isSidebarOpen, onToggle: () => setIsSidebarOpen((open) => !open) } : undefined}
        currentPage={currentPage}
        pageCount={pageCount}
        onGoToPage={goToPage}
        scale={scale}
        zoomMode={zoom.zoomMode}
        {...zoomFromToolbar}
        viewModeChoice={
          allowSplitView && props.viewMode !== undefined && onViewModeChange
            ? { viewMode, onChange: onViewModeChange }
            : undefined
        }
        toolControlsLeft={toolControlsLeft}
        toolControlsRight={toolControlsRight ?? headerActions}
        rightPanel={
          hasRightPanel ? { isOpen: isRightPanelOpen, onToggle: () => setIsRightPanelOpen((open) => !open) } : undefined
        }
        onSelectNextTool={() => setIsToolSelectionOpen(true)}
      />
      <div className="flex min-h-0 flex-1">
        {enableLeftSidebar && (
          <ThumbnailStrip
            inputDocument={inputDocument}
            pdfProxy={pdfProxy}
            pageOrder={pageOrder}
            resolveDocument={resolveDocument}
            positionCount={pageCount || inputDocument?.pageCount || pdfProxy?.pageCount || 0}
            pageDimensions={pageDimensions}
            currentPage={currentPage}
            onSelect={goToPage}
            isOpen={isSidebarOpen}
          />
        )}
        <div ref={pageAreaRef} className="relative min-w-0 flex-1">
          <VirtualList
            className="absolute inset-0"
            aria-label="Pages"
            itemCount={pageCount}
            estimatedItemHeight={estimate}
            itemHeights={itemHeights}
            renderItem={renderItem}
            scrollToIndex={scrollTarget}
            scrollBehavior="instant"
            onScroll={handleScroll}
          />
        </div>
        {hasRightPanel && isRightPanelOpen && <RightPanel toolInfo={toolInfo}>{rightPanelContent}</RightPanel>}
      </div>
      <ToolSelectionDialog
        isOpen={isToolSelectionOpen}
        onClose={() => setIsToolSelectionOpen(false)}
        onToolSelected={(toolId) => {
          setIsToolSelectionOpen(false);
          switchTool(toolId);
        }}
        currentToolId={currentTool?.id}
      />
    </div>
  );
}
