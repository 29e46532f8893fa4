import { Squares2X2Icon } from '@heroicons/react/24/outline';
import { useCallback, useMemo, useState } from 'react';
import { DownloadOptionsDialog, type ProcessingOperation } from '../../app/download';
import { ErrorAlert } from '../../app/errors';
import { ToolHeaderActions, useApplyAndProceed } from '../../app/landing';
import { ProcessingConfigModal } from '../../app/processing-config';
import { appendWorkflowStep, useAppContext } from '../../app/state';
import { ToolSelectionDialog } from '../../app/tool-selection';
import { LoadingIndicator } from '../../render/pages';
import { pdfService } from '../../render/pdfService';
import { PDFViewer } from '../../render/viewer';
import { combineFile } from './combineEngine';
import {
  buildCombineProcessingConfig,
  combineConfigOf,
  useCombineSettingsStore,
  type CombineProcessingConfig,
} from './combineSettingsStore';
import { CombineSettingsPanel } from './CombineSettingsPanel';
import { SheetPreview } from './SheetPreview';
import { useSheetPlan } from './useSheetPlan';

const TOOL_ID = 'combine';
const TOOL_INFO = { Icon: Squares2X2Icon, title: 'Combine Pages', description: 'Merge multiple pages onto a single sheet.' };

/** The combine tool once a document is open: a live preview of every sheet, settings, and the way out. */
export function CombineWorkspace() {
  const { state, dispatch } = useAppContext();
  const { pdfFile, pdfDocument, totalPages, isProcessing, workflowMetadata } = state;
  const settings = useCombineSettingsStore();
  const { layoutMode, pageCrop, pagePadding, borderSize, spacingMode, decorations } = settings;
  const config = useMemo(
    () => ({ layoutMode, pageCrop, pagePadding, borderSize, spacingMode, decorations }),
    [layoutMode, pageCrop, pagePadding, borderSize, spacingMode, decorations],
  );
  const planned = useSheetPlan(pdfDocument, config);
  const [showGuides, setShowGuides] = useState(false);
  const [progress, setProgress] = useState(0);
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);
  const [isConfigOpen, setIsConfigOpen] = useState(false);

  // The preview's sheet is the first page's size, as it is (the output rounds it).
  const firstPage = pdfDocument && totalPages > 0 ? pdfService.getPageDimensions(pdfDocument, 1) : null;
  const sheetWidth = planned?.plan.sheetWidth || firstPage?.width || 0;
  const sheetHeight = planned?.plan.sheetHeight || firstPage?.height || 0;
  const sheetCount = planned?.plan.sheetCount ?? 1;
  const pageDimensions = useMemo(
    () => Array.from({ length: sheetCount }, () => ({ width: sheetWidth, height: sheetHeight })),
    [sheetCount, sheetWidth, sheetHeight],
  );

  const processOperation = useCallback<ProcessingOperation>(
    async (flatten, options) => {
      if (!pdfFile) throw new Error('No PDF data available');
      dispatch({ type: 'SET_PROCESSING', payload: true });
      setProgress(0);
      try {
        return await combineFile(pdfFile.fileId, combineConfigOf(useCombineSettingsStore.getState()), flatten, options, setProgress);
      } finally {
        dispatch({ type: 'SET_PROCESSING', payload: false });
        setProgress(0);
      }
    },
    [pdfFile, dispatch],
  );
  const applyWithoutFlattening = useCallback<ProcessingOperation>(
    (_flatten, options) => processOperation(false, options),
    [processOperation],
  );
  const chain = useApplyAndProceed({ currentToolId: TOOL_ID, processOperation: applyWithoutFlattening });
  const busy = isProcessing || chain.isApplying;

  const renderSheet = (position: number, _isVisible: boolean, scale: number) => (
    <SheetPreview
      document={pdfDocument}
      layout={planned?.plan.layouts[position - 1] ?? null}
      problem={planned?.plan.problem}
      width={sheetWidth}
      height={sheetHeight}
      rows={planned?.plan.rows ?? 1}
      columns={planned?.plan.columns ?? 1}
      config={planned?.config ?? config}
      showGuides={showGuides}
      zoom={scale}
    />
  );

  const headerActions = (
    <ToolHeaderActions
      onUploadNew={() => {
        dispatch({ type: 'RESET_APP' });
        settings.reset();
      }}
      onApply={chain.handleApplyAndProceed}
      onDownload={() => setIsDownloadOpen(true)}
      isProcessing={busy}
      processingProgress={progress}
    />
  );

  return (
    <>
      <PDFViewer
        renderPage={renderSheet}
        pageCount={sheetCount}
        pageDimensions={pageDimensions}
        headerActions={headerActions}
        rightPanelContent={
          <CombineSettingsPanel showGuides={showGuides} onShowGuidesChange={setShowGuides} onShowConfig={() => setIsConfigOpen(true)} />
        }
        toolInfo={TOOL_INFO}
        enableLeftSidebar={false}
        viewMode="single"
      />

      {state.error && (
        <div className="fixed left-1/2 top-16 z-50 w-full max-w-xl -translate-x-1/2 px-4">
          <ErrorAlert title="Application Error" message={state.error} onDismiss={() => dispatch({ type: 'SET_ERROR', payload: null })} />
        </div>
      )}

      {/* The download dialog shows its own progress and must keep its Cancel button reachable. */}
      {isProcessing && !isDownloadOpen && <LoadingIndicator overlay size="lg" message="Processing..." progress={progress} />}

      <DownloadOptionsDialog
        isOpen={isDownloadOpen}
        onClose={() => setIsDownloadOpen(false)}
        onDownload={() => undefined}
        isProcessing={isProcessing}
        processingProgress={progress}
        toolType={TOOL_ID}
        suggestedFileName={pdfFile ? `combined_${pdfFile.name}` : 'combined.pdf'}
        processOperation={processOperation}
        workflowMetadata={appendWorkflowStep(workflowMetadata, TOOL_ID, false, pdfFile?.name ?? 'combined.pdf')}
      />

      <ToolSelectionDialog
        isOpen={chain.isToolSelectionOpen}
        onClose={chain.handleCancelSelection}
        onToolSelected={(toolId) => void chain.handleToolSelected(toolId)}
        currentToolId={TOOL_ID}
      />

      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={buildCombineProcessingConfig(settings)}
        onLoadConfig={(loaded) => settings.loadConfig(loaded as CombineProcessingConfig)}
      />
    </>
  );
}
