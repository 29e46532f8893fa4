import { ArrowsUpDownIcon } from '@heroicons/react/24/outline';
import { useEffect, useMemo, useState } from 'react';
import { ErrorAlert } from '../../app/errors';
import { fileKey, usePageOrderStore } from '../../app/state';
import { FloatingAlert, ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import { useDisplayedPageSizes } from '../../render/documents';
import { FALLBACK_PAGE_SIZE } from '../../render/viewer';
import { canMove, identityOrder, movePage, reversedOrder, swappedOddAndEven, type MoveDirection } from './pageOrder';
import { reorderDocument } from './pageNumberDetectionService';
import { ReorderPageView } from './ReorderPageView';
import { ReorderPanel } from './ReorderPanel';
import { ScanProgressModal } from './ScanProgressModal';
import { useAutoDetect } from './useAutoDetect';

const TOOL_INFO = { Icon: ArrowsUpDownIcon, title: 'Reorder Pages', description: 'Drag and drop or use arrows to rearrange pages.' };

/** The reorder tool once a document is open: pages with arrows, the automatic ordering, the result. */
export function ReorderWorkspace() {
  const workspace = useToolWorkspace({
    toolId: 'reorder',
    produce: ({ state, flatten, options }) =>
      reorderDocument(state.pdfDocument, usePageOrderStore.getState().pageOrder, flatten, options),
    // Until the proxy is open the stored order may still be another document's.
    applyOperation: (processOperation) => (_flatten, options) =>
      proxy ? processOperation(false, options) : Promise.reject(new Error('No PDF document available')),
  });
  const { state, dispatch, proxy } = workspace;
  const { pdfFile, pdfDocument, totalPages } = state;
  const storedOrder = usePageOrderStore((store) => store.pageOrder);
  const autoDetect = useAutoDetect(proxy ? pdfDocument : null);
  const [forcedPage, setForcedPage] = useState<number | undefined>();

  // A new document starts in its own order; coming back to the same one keeps the arrangement.
  useEffect(() => {
    if (proxy && pdfFile) usePageOrderStore.getState().initializeSession(fileKey(pdfFile), identityOrder(totalPages));
  }, [proxy, pdfFile, totalPages]);
  const pageOrder = storedOrder.length === totalPages ? storedOrder : identityOrder(totalPages);

  const pageSizes = useDisplayedPageSizes(pdfDocument, totalPages);
  const positionSizes = useMemo(() => pageOrder.map((index) => pageSizes[index] ?? FALLBACK_PAGE_SIZE), [pageOrder, pageSizes]);
  const viewerOrder = useMemo(() => pageOrder.map((index) => index + 1), [pageOrder]);

  const move = (position: number, direction: MoveDirection) => {
    const moved = movePage(pageOrder, position, direction);
    if (!moved) return;
    usePageOrderStore.getState().setPageOrder(moved.order);
    setForcedPage(moved.shownPosition);
  };

  const renderPage = (position: number, _isVisible: boolean, scale: number) => {
    const pageIndex = pageOrder[position - 1];
    return (
      <ReorderPageView
        proxy={proxy}
        position={position}
        pageNumber={pageIndex + 1}
        scale={scale}
        pageSize={positionSizes[position - 1]}
        onMoveUp={canMove(pageOrder, position - 1, 'up') ? () => move(position - 1, 'up') : undefined}
        onMoveDown={canMove(pageOrder, position - 1, 'down') ? () => move(position - 1, 'down') : undefined}
        isBeingScanned={autoDetect.scanningPage === pageIndex}
        detection={autoDetect.detections.get(pageIndex)}
      />
    );
  };

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={TOOL_INFO}
      viewer={{
        renderPage,
        pageDimensions: positionSizes,
        pageOrder: viewerOrder,
        forcedPage,
        // A page the user went to elsewhere must not block the next move's scroll to the same place.
        onPageChange: () => setForcedPage(undefined),
        rightPanelContent: (
          <ReorderPanel
            canScan={Boolean(proxy)}
            isScanning={autoDetect.isScanning}
            status={autoDetect.status}
            onAutoDetect={() => void autoDetect.run()}
            onReverse={() => usePageOrderStore.getState().setPageOrder(reversedOrder(pageOrder))}
            onSwapOddAndEven={() => usePageOrderStore.getState().setPageOrder(swappedOddAndEven(pageOrder))}
          />
        ),
        viewMode: 'single',
      }}
      overlays={
        autoDetect.isScanning && (
          <ScanProgressModal status={autoDetect.status} current={autoDetect.progress.current} total={autoDetect.progress.total} />
        )
      }
    >
      {state.error !== null && (
        <FloatingAlert placement="bottom">
          <ErrorAlert
            type="error"
            title="Error"
            message={state.error || 'Unknown error'}
            onDismiss={() => dispatch({ type: 'SET_ERROR', payload: null })}
          />
        </FloatingAlert>
      )}
    </ToolWorkspaceFrame>
  );
}
