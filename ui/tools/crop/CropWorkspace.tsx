import { ScissorsIcon } from '@heroicons/react/24/outline';
import { useCallback, useState } from 'react';
import { BatchApplyButton, BatchProcessingModal, useBatchApply } from '../../app/batch';
import { DownloadOptionsDialog, type ProcessingOperation } from '../../app/download';
import { ErrorAlert } from '../../app/errors';
import { ToolChainSelection, ToolHeaderActions, useApplyAndProceed } from '../../app/landing';
import { ProcessingConfigModal } from '../../app/processing-config';
import { appendWorkflowStep, useAppContext, useCropSettingsStore, type CropConfig } from '../../app/state';
import { BusyOverlay } from '../../app/landing';
import { PDFViewer } from '../../render/viewer';
import { buildCropConfig } from './cropConfig';
import { CropPageView } from './CropPageView';
import { cropDocument } from './cropProcessing';
import { CropSettingsPanel } from './CropSettingsPanel';
import { useDisplayedPageSizes, usePdfProxy } from '../../render/documents';

const TOOL_ID = 'crop';
const TOOL_INFO = { Icon: ScissorsIcon, title: 'Crop PDF', description: 'Select areas to keep and remove the rest.' };
/** Shown for a page whose size is not known yet. */
const FALLBACK_PAGE_SIZE = { width: 600, height: 800 };

/** The crop tool once a document is open: pages with margins, settings, and the way out. */
export function CropWorkspace() {
  const { state, dispatch } = useAppContext();
  const { pdfFile, pdfDocument, totalPages, isProcessing, workflowMetadata } = state;
  const { proxy, loading: isLoading } = usePdfProxy(pdfDocument);
  // Margins are measured on the page as displayed, so the editor works on the turned size.
  const pageDimensions = useDisplayedPageSizes(pdfDocument, totalPages);
  const [progress, setProgress] = useState(0);
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);
  const [isConfigOpen, setIsConfigOpen] = useState(false);
  const settings = useCropSettingsStore();

  const processOperation = useCallback<ProcessingOperation>(
    async (flatten, options) => {
      if (!pdfFile || !pdfDocument) throw new Error('No PDF document available');
      dispatch({ type: 'SET_PROCESSING', payload: true });
      setProgress(0);
      try {
        return await cropDocument(
          { fileId: pdfFile.fileId, pageCount: totalPages, settings: useCropSettingsStore.getState() },
          flatten,
          options,
          setProgress,
        );
      } finally {
        dispatch({ type: 'SET_PROCESSING', payload: false });
        setProgress(0);
      }
    },
    [pdfFile, pdfDocument, totalPages, dispatch],
  );

  const applyWithoutFlattening = useCallback<ProcessingOperation>(
    (_flatten, options) => processOperation(false, options),
    [processOperation],
  );
  const chain = useApplyAndProceed({ currentToolId: TOOL_ID, processOperation: applyWithoutFlattening });
  const busy = isProcessing || chain.isApplying;
  const currentConfig = useCallback(() => buildCropConfig(useCropSettingsStore.getState()), []);
  const batch = useBatchApply(currentConfig, 'on-close');

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) => {
    const size = pageDimensions[pageNumber - 1] ?? FALLBACK_PAGE_SIZE;
    if (!proxy) {
      return (
        <div className="flex items-center justify-center bg-gray-100 text-sm text-gray-500" style={{ width: size.width * scale, height: size.height * scale }}>
          {isLoading ? 'Loading Original...' : ''}
        </div>
      );
    }
    return <CropPageView proxy={proxy} pageNumber={pageNumber} scale={scale} pageSize={size} />;
  };

  const headerActions = (
    <ToolHeaderActions
      onUploadNew={() => dispatch({ type: 'RESET_APP' })}
      middleActions={
        <BatchApplyButton title="Apply same crop to multiple files" onClick={() => void batch.pickFiles()} disabled={busy} />
      }
      onApply={chain.handleApplyAndProceed}
      onDownload={() => setIsDownloadOpen(true)}
      isProcessing={busy}
      processingProgress={progress}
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
        headerActions={headerActions}
        rightPanelContent={<CropSettingsPanel onShowConfig={() => setIsConfigOpen(true)} />}
        toolInfo={TOOL_INFO}
      />

      {state.error && (
        <div className="fixed left-1/2 top-16 z-50 w-full max-w-xl -translate-x-1/2 px-4">
          <ErrorAlert title="Application Error" message={state.error} onDismiss={() => dispatch({ type: 'SET_ERROR', payload: null })} />
        </div>
      )}

      {/* The download dialog shows its own progress and must keep its Cancel button reachable. */}
      {isProcessing && !isDownloadOpen && (
        <BusyOverlay message="Processing your PDF..." />
      )}

      <DownloadOptionsDialog
        isOpen={isDownloadOpen}
        onClose={() => setIsDownloadOpen(false)}
        onDownload={() => undefined}
        isProcessing={isProcessing}
        processingProgress={progress}
        toolType={TOOL_ID}
        suggestedFileName={pdfFile ? `cropped_${pdfFile.name}` : 'cropped.pdf'}
        processOperation={processOperation}
        workflowMetadata={appendWorkflowStep(workflowMetadata, TOOL_ID, false, pdfFile?.name ?? 'cropped.pdf')}
      />

      <ToolChainSelection chain={chain} currentToolId={TOOL_ID} />

      {batch.modalProps && <BatchProcessingModal {...batch.modalProps} />}
      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={buildCropConfig(settings)}
        onLoadConfig={(config) => settings.loadConfig(config as CropConfig)}
      />
    </>
  );
}
