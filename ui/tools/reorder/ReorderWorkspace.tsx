import { ArrowsUpDownIcon } from '@heroicons/react/24/outline';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { DownloadOptionsDialog, suggestedFileName, type ProcessingOperation } from '../../app/download';
import { ErrorAlert } from '../../app/errors';
import { ToolChainSelection, ToolHeaderActions, useApplyAndProceed } from '../../app/landing';
import { appendWorkflowStep, fileKey, useAppContext, usePageOrderStore } from '../../app/state';
import { visualSize } from '../../areas/geometry/frame';
import { usePdfProxy } from '../../render/documents';
import { pdfService } from '../../render/pdfService';
import { PDFViewer } from '../../render/viewer';
import { canMove, identityOrder, movePage, type MoveDirection } from './pageOrder';
import { reorderDocument } from './pageNumberDetectionService';
import { ReorderPageView } from './ReorderPageView';
import { ReorderPanel } from './ReorderPanel';
import { ScanProgressModal } from './ScanProgressModal';
import { useAutoDetect } from './useAutoDetect';

const TOOL_ID = 'reorder';
const TOOL_INFO = { Icon: ArrowsUpDownIcon, title: 'Reorder Pages', description: 'Drag and drop or use arrows to rearrange pages.' };
/** Shown for a page whose size is not known yet. */
const FALLBACK_PAGE_SIZE = { width: 600, height: 800 };

/** The reorder tool once a document is open: pages with arrows, the automatic ordering, the result. */
export function ReorderWorkspace() {
  const { state, dispatch } = useAppContext();
  const { pdfFile, pdfDocument, totalPages, isProcessing, workflowMetadata } = state;
  const { proxy } = usePdfProxy(pdfDocument);
  const storedOrder = usePageOrderStore((store) => store.pageOrder);
  const autoDetect = useAutoDetect(proxy ? pdfDocument : null);
  const [forcedPage, setForcedPage] = useState<number | undefined>();
  const [progress, setProgress] = useState(0);
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);

  // A new document starts in its own order; coming back to the same one keeps the arrangement.
  useEffect(() => {
    if (proxy && pdfFile) usePageOrderStore.getState().initializeSession(fileKey(pdfFile), identityOrder(totalPages));
  }, [proxy, pdfFile, totalPages]);
  const pageOrder = storedOrder.length === totalPages ? storedOrder : identityOrder(totalPages);

  const pageSizes = useMemo(
    () =>
      pdfDocument
        ? Array.from({ length: totalPages }, (_, index) => visualSize(pdfService.getPageDimensions(pdfDocument, index + 1)))
        : [],
    [pdfDocument, totalPages],
  );
  const positionSizes = useMemo(() => pageOrder.map((index) => pageSizes[index] ?? FALLBACK_PAGE_SIZE), [pageOrder, pageSizes]);
  const viewerOrder = useMemo(() => pageOrder.map((index) => index + 1), [pageOrder]);

  const move = (position: number, direction: MoveDirection) => {
    const moved = movePage(pageOrder, position, direction);
    if (!moved) return;
    usePageOrderStore.getState().setPageOrder(moved.order);
    setForcedPage(moved.shownPosition);
  };

  const processOperation = useCallback<ProcessingOperation>(
    async (flatten, options) => {
      dispatch({ type: 'SET_PROCESSING', payload: true });
      setProgress(0);
      try {
        return await reorderDocument(pdfDocument, usePageOrderStore.getState().pageOrder, flatten, options);
      } finally {
        dispatch({ type: 'SET_PROCESSING', payload: false });
        setProgress(0);
      }
    },
    [pdfDocument, dispatch],
  );
  const applyWithoutFlattening = useCallback<ProcessingOperation>(
    (_flatten, options) => {
      if (!proxy) return Promise.reject(new Error('No PDF document available'));
      return processOperation(false, options);
    },
    [proxy, processOperation],
  );
  const chain = useApplyAndProceed({ currentToolId: TOOL_ID, processOperation: applyWithoutFlattening });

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
    <>
      <PDFViewer
        inputDocument={pdfDocument}
        pdfProxy={proxy}
        renderPage={renderPage}
        pageCount={totalPages}
        pageDimensions={positionSizes}
        pageOrder={viewerOrder}
        forcedPage={forcedPage}
        // A page the user went to elsewhere must not block the next move's scroll to the same place.
        onPageChange={() => setForcedPage(undefined)}
        headerActions={
          <ToolHeaderActions
            onUploadNew={() => dispatch({ type: 'RESET_APP' })}
            onApply={chain.handleApplyAndProceed}
            onDownload={() => setIsDownloadOpen(true)}
            isProcessing={isProcessing || chain.isApplying}
            processingProgress={progress}
          />
        }
        rightPanelContent={
          <ReorderPanel
            canScan={Boolean(proxy)}
            isScanning={autoDetect.isScanning}
            status={autoDetect.status}
            onAutoDetect={() => void autoDetect.run()}
          />
        }
        toolInfo={TOOL_INFO}
        viewMode="single"
      />

      {autoDetect.isScanning && (
        <ScanProgressModal status={autoDetect.status} current={autoDetect.progress.current} total={autoDetect.progress.total} />
      )}

      <DownloadOptionsDialog
        isOpen={isDownloadOpen}
        onClose={() => setIsDownloadOpen(false)}
        onDownload={() => undefined}
        isProcessing={isProcessing}
        processingProgress={progress}
        toolType={TOOL_ID}
        suggestedFileName={suggestedFileName(TOOL_ID, pdfFile?.name)}
        processOperation={processOperation}
        workflowMetadata={appendWorkflowStep(workflowMetadata, TOOL_ID, false, pdfFile?.name ?? 'document.pdf')}
      />

      <ToolChainSelection chain={chain} currentToolId={TOOL_ID} />

      {state.error !== null && (
        <div className="fixed bottom-6 left-1/2 z-50 w-full max-w-xl -translate-x-1/2 px-4">
          <ErrorAlert
            type="error"
            title="Error"
            message={state.error || 'Unknown error'}
            onDismiss={() => dispatch({ type: 'SET_ERROR', payload: null })}
          />
        </div>
      )}
    </>
  );
}
