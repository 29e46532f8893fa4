import { ArrowPathRoundedSquareIcon } from '@heroicons/react/24/outline';
import { useCallback, useEffect, useState } from 'react';
import { DownloadOptionsDialog, suggestedFileName, type ProcessingOperation } from '../../app/download';
import { LocalErrorAlert } from '../../app/errors';
import { ToolChainSelection, ToolHeaderActions, useApplyAndProceed } from '../../app/landing';
import { appendWorkflowStep, fileKey, useAppContext } from '../../app/state';
import { useDisplayedPageSizes, usePdfProxy } from '../../render/documents';
import { LoadingIndicator } from '../../render/pages';
import { PDFViewer } from '../../render/viewer';
import { DeskewPageView } from './DeskewPageView';
import { DeskewSettingsPanel } from './DeskewSettingsPanel';
import { straightenPDF } from './deskewService';
import { useDeskewStore } from './deskewStore';
import { useSkewDetection } from './useSkewDetection';

/** The identifier this screen passes on as its current tool (workflow, names, chaining). */
const TOOL_ID = 'deskew';
const TOOL_INFO = { Icon: ArrowPathRoundedSquareIcon, title: 'Straighten PDF', description: 'Auto-detect and fix tilted pages.' };
/** Shown for a page whose size is not known. */
const FALLBACK_PAGE_SIZE = { width: 600, height: 800 };

/** The straighten tool once a document is open. */
export function DeskewWorkspace() {
  const { state, dispatch } = useAppContext();
  const { pdfFile, pdfDocument, totalPages, currentPage, isProcessing, workflowMetadata } = state;
  const { proxy } = usePdfProxy(pdfDocument);
  const [progress, setProgress] = useState(0);
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);
  const detection = useSkewDetection(pdfDocument, proxy, totalPages);

  // Angles belong to one document: a file opened here or handed over by another tool starts
  // with none.
  const key = pdfFile ? fileKey(pdfFile) : null;
  useEffect(() => useDeskewStore.getState().reset(), [key]);

  // Pages are shown as displayed (rotation applied), as the detection measures them.
  const pageSizes = useDisplayedPageSizes(pdfDocument, totalPages);

  const processOperation = useCallback<ProcessingOperation>(
    async (flatten, options) => {
      setProgress(0);
      const angles = { ...useDeskewStore.getState().angles };
      return straightenPDF(pdfDocument, angles, flatten, options, setProgress);
    },
    [pdfDocument],
  );
  const applyWithoutFlattening = useCallback<ProcessingOperation>(
    (_flatten, options) => processOperation(false, options),
    [processOperation],
  );
  const chain = useApplyAndProceed({ currentToolId: TOOL_ID, processOperation: applyWithoutFlattening });

  const uploadNew = () => {
    dispatch({ type: 'RESET_APP' });
    useDeskewStore.getState().reset();
  };

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) =>
    pdfDocument && (
      <DeskewPageView
        document={pdfDocument}
        proxy={proxy}
        pageNumber={pageNumber}
        scale={scale}
        pageSize={pageSizes[pageNumber - 1] ?? FALLBACK_PAGE_SIZE}
        isCurrent={pageNumber === currentPage}
        onDetect={(page) => void detection.detectPage(page)}
      />
    );

  return (
    <>
      <PDFViewer
        inputDocument={pdfDocument}
        pdfProxy={proxy}
        renderPage={renderPage}
        pageCount={totalPages}
        pageDimensions={pageSizes}
        initialPage={currentPage}
        onPageChange={(page) => dispatch({ type: 'SET_CURRENT_PAGE', payload: page })}
        headerActions={
          <ToolHeaderActions
            onUploadNew={uploadNew}
            onApply={chain.handleApplyAndProceed}
            onDownload={() => setIsDownloadOpen(true)}
            isProcessing={isProcessing || chain.isApplying}
            processingProgress={progress}
          />
        }
        rightPanelContent={
          <>
            {detection.error && (
              <div className="p-4 pb-0">
                <LocalErrorAlert error={detection.error} onDismiss={detection.clearError} />
              </div>
            )}
            <DeskewSettingsPanel currentPage={currentPage} pageCount={totalPages} onDetectAll={() => void detection.detectAllPages()} />
          </>
        }
        toolInfo={TOOL_INFO}
      />

      <DownloadOptionsDialog
        isOpen={isDownloadOpen}
        onClose={() => {
          setIsDownloadOpen(false);
          setProgress(0);
        }}
        onDownload={() => undefined}
        isProcessing={isProcessing}
        processingProgress={progress}
        toolType={TOOL_ID}
        suggestedFileName={suggestedFileName(TOOL_ID, pdfFile?.name)}
        processOperation={processOperation}
        workflowMetadata={appendWorkflowStep(workflowMetadata, TOOL_ID, false, pdfFile?.name ?? 'document.pdf')}
      />

      <ToolChainSelection chain={chain} currentToolId={TOOL_ID} />

      {isProcessing && <LoadingIndicator size="lg" overlay message="Processing..." />}
    </>
  );
}
