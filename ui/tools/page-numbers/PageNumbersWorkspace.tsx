import { HashtagIcon } from '@heroicons/react/24/outline';
import { useCallback, useState } from 'react';
import { DownloadOptionsDialog, suggestedFileName, type ProcessingOperation } from '../../app/download';
import { ToolChainSelection, ToolHeaderActions, useApplyAndProceed } from '../../app/landing';
import { ProcessingConfigModal } from '../../app/processing-config';
import { appendWorkflowStep, useAppContext } from '../../app/state';
import { useDisplayedPageSizes, usePdfProxy } from '../../render/documents';
import { PDFViewer } from '../../render/viewer';
import type { ViewMode } from '../../render/viewer/zoom';
import { PageNumberPageView } from './PageNumberPageView';
import { addPageNumbers } from './pageNumberService';
import { buildPageNumberConfig, currentSettings, usePageNumberSettingsStore } from './pageNumberSettings';
import { PageNumberSettingsPanel } from './PageNumberSettingsPanel';

/** The identifier this screen passes on as its current tool (workflow, names, chaining). */
const TOOL_ID = 'page-numbers';
const TOOL_INFO = { Icon: HashtagIcon, title: 'Page Numbers', description: 'Add custom page numbers to your document.' };
/** Shown for a page whose size is not known. */
const FALLBACK_PAGE_SIZE = { width: 600, height: 800 };

/** The page-numbers tool once a document is open. */
export function PageNumbersWorkspace() {
  const { state, dispatch } = useAppContext();
  const { pdfFile, pdfDocument, totalPages, isProcessing, workflowMetadata } = state;
  const { proxy } = usePdfProxy(pdfDocument);
  const store = usePageNumberSettingsStore();
  const [viewMode, setViewMode] = useState<ViewMode>('single');
  const [progress, setProgress] = useState(0);
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);
  const [isConfigOpen, setIsConfigOpen] = useState(false);

  // The numbers sit at the bottom of each page as displayed, so pages are laid out turned.
  const pageSizes = useDisplayedPageSizes(pdfDocument, totalPages);

  const processOperation = useCallback<ProcessingOperation>(
    async (flatten, options) => {
      dispatch({ type: 'SET_PROCESSING', payload: true });
      setProgress(0);
      try {
        const settings = currentSettings(usePageNumberSettingsStore.getState());
        return await addPageNumbers(pdfDocument, settings, flatten, options, setProgress);
      } finally {
        dispatch({ type: 'SET_PROCESSING', payload: false });
        setProgress(0);
      }
    },
    [pdfDocument, dispatch],
  );
  const applyWithoutFlattening = useCallback<ProcessingOperation>(
    (_flatten, options) => processOperation(false, options),
    [processOperation],
  );
  const chain = useApplyAndProceed({ currentToolId: TOOL_ID, processOperation: applyWithoutFlattening });

  const uploadNew = () => {
    dispatch({ type: 'RESET_APP' });
    usePageNumberSettingsStore.getState().reset();
  };

  const renderPage = (pageNumber: number, isVisible: boolean, scale: number) =>
    pdfDocument && (
      <PageNumberPageView
        document={pdfDocument}
        proxy={proxy}
        pageNumber={pageNumber}
        isVisible={isVisible}
        scale={scale}
        pageSize={pageSizes[pageNumber - 1] ?? FALLBACK_PAGE_SIZE}
        viewMode={viewMode}
      />
    );

  const fileName = suggestedFileName(TOOL_ID, pdfFile?.name);
  return (
    <>
      <PDFViewer
        inputDocument={pdfDocument}
        pdfProxy={proxy}
        renderPage={renderPage}
        pageCount={totalPages}
        pageDimensions={pageSizes}
        headerActions={
          <ToolHeaderActions
            onUploadNew={uploadNew}
            onApply={chain.handleApplyAndProceed}
            onDownload={() => setIsDownloadOpen(true)}
            isProcessing={isProcessing || chain.isApplying}
            processingProgress={progress}
          />
        }
        rightPanelContent={<PageNumberSettingsPanel onShowConfig={() => setIsConfigOpen(true)} />}
        toolInfo={TOOL_INFO}
        allowSplitView
        viewMode={viewMode}
        onViewModeChange={setViewMode}
      />

      <DownloadOptionsDialog
        isOpen={isDownloadOpen}
        onClose={() => setIsDownloadOpen(false)}
        onDownload={() => undefined}
        isProcessing={isProcessing}
        processingProgress={progress}
        toolType={TOOL_ID}
        suggestedFileName={fileName}
        processOperation={processOperation}
        workflowMetadata={appendWorkflowStep(workflowMetadata, TOOL_ID, false, pdfFile?.name ?? 'document.pdf')}
      />

      <ToolChainSelection chain={chain} currentToolId={TOOL_ID} />

      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={buildPageNumberConfig(currentSettings(store))}
        onLoadConfig={store.loadConfig}
      />
    </>
  );
}
