import { useCallback, useMemo, useState } from 'react';
import { BatchApplyButton, BatchProcessingModal, useBatchApply } from '../../app/batch';
import { DownloadOptionsDialog, suggestedFileName } from '../../app/download';
import { ToolChainSelection, ToolHeaderActions, useApplyAndProceed } from '../../app/landing';
import { buildProcessingConfig, ProcessingConfigModal } from '../../app/processing-config';
import type { OpenedFile, PdfDocumentHandle } from '../../app/state';
import { usePdfProxy } from '../../render/documents';
import { LoadingIndicator } from '../../render/pages';
import { pdfService } from '../../render/pdfService';
import { PDFViewer } from '../../render/viewer';
import type { AreaStore } from './areaStores';
import { AreaPageView, type PageBox } from './AreaPageView';
import type { EffectToolConfig, ViewMode } from './effectToolConfigs';
import { SettingsPanel } from './SettingsPanel';
import { toolIconFor } from './toolIcon';
import { useAreaEffectsProcessing } from './useAreaEffectsProcessing';

/** Every area tool reports itself as "hide" to downloads and chaining. */
const CHAIN_TOOL_ID = 'hide';

export interface AreaEffectsWorkspaceProps {
  config: EffectToolConfig;
  useStore: AreaStore;
  file: OpenedFile;
  document: PdfDocumentHandle;
  onUploadNew: () => void;
}

function readPageBoxes(document: PdfDocumentHandle): PageBox[] {
  try {
    return Array.from({ length: document.pageCount }, (_, index) => pdfService.getPageDimensions(document, index + 1));
  } catch {
    return [];
  }
}

/** An open document in an area tool: the pages with their editors and previews, and the panel. */
export function AreaEffectsWorkspace({ config, useStore, file, document, onUploadNew }: AreaEffectsWorkspaceProps) {
  const store = useStore();
  const { proxy } = usePdfProxy(document);
  const pageBoxes = useMemo(() => readPageBoxes(document), [document]);
  const pageSizes = useMemo(() => pageBoxes.map(({ width, height }) => ({ width, height })), [pageBoxes]);
  const viewerSizes = useMemo(
    () => pageBoxes.map((box) => (box.rotation % 180 === 0 ? box : { width: box.height, height: box.width })),
    [pageBoxes],
  );
  const [viewMode, setViewMode] = useState<ViewMode>(config.defaultViewMode);
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);
  const [isConfigOpen, setIsConfigOpen] = useState(false);

  const { processOperation, applyOperation, isProcessing, progress } = useAreaEffectsProcessing(file, useStore, config.redactsUnderAreas ?? false);
  const chain = useApplyAndProceed({ currentToolId: CHAIN_TOOL_ID, processOperation: applyOperation, requiresFlattening: true });

  const wholePage = store.applicationMode === 'whole-page';
  const currentSettings = useStore.getState;
  const currentConfig = useCallback(() => {
    const settings = useStore.getState();
    return buildProcessingConfig(settings.rectEffectAreas, settings, config.seoKey);
  }, [useStore, config.seoKey]);
  const batch = useBatchApply(currentConfig, 'on-leave');

  const renderPage = useCallback(
    (pageNumber: number, isVisible: boolean, scale: number) => (
      <AreaPageView
        pageNumber={pageNumber}
        isVisible={isVisible}
        scale={scale}
        pageBox={pageBoxes[pageNumber - 1]}
        pageSizes={pageSizes}
        proxy={proxy}
        store={store}
        viewMode={viewMode}
        currentSettings={currentSettings}
      />
    ),
    [pageBoxes, pageSizes, proxy, store, viewMode, currentSettings],
  );

  if (pageBoxes.length === 0) {
    return (
      <div className="flex h-full items-center justify-center p-10">
        <LoadingIndicator size="lg" />
      </div>
    );
  }

  return (
    <>
      <PDFViewer
        inputDocument={document}
        pdfProxy={proxy}
        renderPage={renderPage}
        pageCount={document.pageCount}
        pageDimensions={viewerSizes}
        allowSplitView={(config.allowSplitView ?? true) && !wholePage}
        viewMode={wholePage ? 'single' : viewMode}
        onViewModeChange={setViewMode}
        toolInfo={{ Icon: toolIconFor(config.title), title: config.title, description: config.description }}
        headerActions={
          <ToolHeaderActions
            leadingActions={
              config.batchApplyTitle && (
                <BatchApplyButton title={config.batchApplyTitle} onClick={() => void batch.pickFiles()} />
              )
            }
            onUploadNew={onUploadNew}
            onApply={chain.handleApplyAndProceed}
            onDownload={() => setIsDownloadOpen(true)}
            isProcessing={isProcessing || chain.isApplying}
            processingProgress={progress}
            applyLabel="Apply and proceed"
            downloadLabel="Download"
            showProgress={!isDownloadOpen}
          />
        }
        rightPanelContent={<SettingsPanel config={config} store={store} onShowProcessingConfig={() => setIsConfigOpen(true)} />}
        initialRightSidebarOpen
      />

      <ToolChainSelection chain={chain} currentToolId={CHAIN_TOOL_ID} />
      {isDownloadOpen && (
        <DownloadOptionsDialog
          isOpen
          onClose={() => setIsDownloadOpen(false)}
          onDownload={() => undefined}
          isProcessing={isProcessing}
          processingProgress={progress}
          toolType={CHAIN_TOOL_ID}
          standardDownloadRedacts={config.redactsUnderAreas ?? false}
          suggestedFileName={suggestedFileName(CHAIN_TOOL_ID, file.name)}
          processOperation={processOperation}
        />
      )}
      {batch.modalProps && <BatchProcessingModal {...batch.modalProps} />}
      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={currentConfig()}
        onLoadConfig={store.loadConfig}
      />
    </>
  );
}
