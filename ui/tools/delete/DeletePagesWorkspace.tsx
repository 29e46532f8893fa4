import { TrashIcon } from '@heroicons/react/24/outline';
import { useCallback, useMemo, useState } from 'react';
import { DownloadOptionsDialog, suggestedFileName, type ProcessingOperation } from '../../app/download';
import { useErrorHandler } from '../../app/errors';
import { ToolChainSelection, ToolHeaderActions, useApplyAndProceed } from '../../app/landing';
import { appendWorkflowStep, useAppContext } from '../../app/state';
import { visualSize } from '../../areas/geometry/frame';
import { usePdfProxy } from '../../render/documents';
import { pdfService } from '../../render/pdfService';
import { PDFViewer } from '../../render/viewer';
import { DeleteErrorStrip } from './DeleteErrorStrip';
import { DeletePagesPanel } from './DeletePagesPanel';
import { DeletePageView } from './DeletePageView';
import { applyDeletion, downloadDeletion, NO_PAGE_LEFT_ON_DOWNLOAD } from './deletionOperations';
import { pagesToKeep, useDeletionStore } from './deletionStore';
import { clampSensitivity, DEFAULT_SENSITIVITY } from './sensitivity';
import { useEmptyPageDetection } from './useEmptyPageDetection';

/** The identifier of the action bar, downloads and the workflow. */
const TOOL_ID = 'delete';
const TOOL_INFO = { Icon: TrashIcon, title: 'Delete Pages', description: 'Select pages to remove from your document.' };
/** Shown for a page whose size is not known yet. */
const FALLBACK_PAGE_SIZE = { width: 600, height: 800 };

/** The delete tool once a document is open: pages to mark, the counts, and the way out. */
export function DeletePagesWorkspace() {
  const { state, dispatch } = useAppContext();
  const { pdfFile, pdfDocument, totalPages, workflowMetadata } = state;
  const { proxy } = usePdfProxy(pdfDocument);
  const deletedPages = useDeletionStore((store) => store.deletedPages);
  const isDeletingPages = useDeletionStore((store) => store.isDeletingPages);
  const errors = useErrorHandler();
  const [sensitivity, setSensitivity] = useState(DEFAULT_SENSITIVITY);
  const detection = useEmptyPageDetection(sensitivity, errors);
  const [progress, setProgress] = useState(0);
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);

  // Pages are shown as displayed, turned by their rotation.
  const pageDimensions = useMemo(
    () =>
      pdfDocument
        ? Array.from({ length: totalPages }, (_, index) => visualSize(pdfService.getPageDimensions(pdfDocument, index + 1)))
        : [],
    [pdfDocument, totalPages],
  );

  const downloadOperation = useCallback<ProcessingOperation>(
    async (flatten, options) => {
      if (!pdfDocument) throw new Error('No PDF document available');
      const store = useDeletionStore.getState();
      store.setIsDeletingPages(true);
      setProgress(0);
      try {
        return await downloadDeletion(pdfDocument, totalPages, store.deletedPages, flatten, options, setProgress);
      } finally {
        useDeletionStore.getState().setIsDeletingPages(false);
        setProgress(0);
      }
    },
    [pdfDocument, totalPages],
  );
  const applyOperation = useCallback<ProcessingOperation>(
    (_flatten, { abortSignal }) =>
      applyDeletion(pdfDocument, totalPages, useDeletionStore.getState().deletedPages, abortSignal),
    [pdfDocument, totalPages],
  );
  const chain = useApplyAndProceed({ currentToolId: TOOL_ID, processOperation: applyOperation });
  const busy = isDeletingPages || chain.isApplying;

  const openDownload = () => {
    if (pagesToKeep(totalPages, useDeletionStore.getState().deletedPages).length === 0) {
      dispatch({ type: 'SET_ERROR', payload: NO_PAGE_LEFT_ON_DOWNLOAD });
      return;
    }
    setIsDownloadOpen(true);
  };

  const uploadNew = () => {
    dispatch({ type: 'RESET_APP' });
    useDeletionStore.getState().reset();
  };

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) => (
    <DeletePageView
      proxy={proxy}
      pageNumber={pageNumber}
      scale={scale}
      pageSize={pageDimensions[pageNumber - 1] ?? FALLBACK_PAGE_SIZE}
      marked={deletedPages.has(pageNumber)}
      onToggle={() => useDeletionStore.getState().togglePageDeletion(pageNumber)}
    />
  );

  const panel = (
    <DeletePagesPanel
      totalPages={totalPages}
      markedCount={deletedPages.size}
      onSelectAll={() => useDeletionStore.getState().selectAll(totalPages)}
      onClear={() => useDeletionStore.getState().clearSelection()}
      sensitivity={sensitivity}
      onSensitivityChange={(value) => setSensitivity(clampSensitivity(value))}
      onFindEmptyPages={() => void detection.findEmptyPages()}
      isDetecting={detection.isDetecting}
      detectionProgress={detection.progress}
    />
  );

  return (
    <>
      <PDFViewer
        inputDocument={pdfDocument}
        pdfProxy={proxy}
        renderPage={renderPage}
        pageCount={totalPages}
        pageDimensions={pageDimensions}
        headerActions={
          <ToolHeaderActions
            onUploadNew={uploadNew}
            onApply={chain.handleApplyAndProceed}
            onDownload={openDownload}
            applyLabel="Apply and proceed"
            isProcessing={busy}
            processingProgress={progress}
          />
        }
        rightPanelContent={panel}
        toolInfo={TOOL_INFO}
      />

      <div className="fixed left-1/2 top-16 z-50 w-full max-w-xl -translate-x-1/2 px-4">
        <DeleteErrorStrip
          localError={errors.error}
          onDismissLocal={errors.clearError}
          onRetry={() => void errors.retry(() => undefined)}
        />
      </div>

      <DownloadOptionsDialog
        isOpen={isDownloadOpen}
        onClose={() => setIsDownloadOpen(false)}
        onDownload={() => undefined}
        isProcessing={isDeletingPages}
        processingProgress={progress}
        toolType={TOOL_ID}
        suggestedFileName={suggestedFileName(TOOL_ID, pdfFile?.name)}
        processOperation={downloadOperation}
        workflowMetadata={appendWorkflowStep(workflowMetadata, TOOL_ID, false, pdfFile?.name ?? 'document.pdf')}
      />

      <ToolChainSelection chain={chain} currentToolId={TOOL_ID} />
    </>
  );
}
