import { Squares2X2Icon } from '@heroicons/react/24/outline';
import { useMemo, useState } from 'react';
import { ProcessingConfigModal } from '../../app/processing-config';
import { ApplicationErrorAlert, ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import { LoadingIndicator } from '../../render/pages';
import { pdfService } from '../../render/pdfService';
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

const TOOL_INFO = { Icon: Squares2X2Icon, title: 'Combine Pages', description: 'Merge multiple pages onto a single sheet.' };

/** The combine tool once a document is open: a live preview of every sheet, settings, and the way out. */
export function CombineWorkspace() {
  const workspace = useToolWorkspace({
    toolId: 'combine',
    produce: ({ state: { pdfFile }, flatten, options, onProgress }) => {
      if (!pdfFile) throw new Error('No PDF data available');
      return combineFile(pdfFile.fileId, combineConfigOf(useCombineSettingsStore.getState()), flatten, options, onProgress);
    },
    opensProxy: false,
  });
  const { pdfDocument, totalPages, isProcessing } = workspace.state;
  const settings = useCombineSettingsStore();
  const { layoutMode, pageCrop, pagePadding, borderSize, spacingMode, decorations } = settings;
  const config = useMemo(
    () => ({ layoutMode, pageCrop, pagePadding, borderSize, spacingMode, decorations }),
    [layoutMode, pageCrop, pagePadding, borderSize, spacingMode, decorations],
  );
  const planned = useSheetPlan(pdfDocument, config);
  const [showGuides, setShowGuides] = useState(false);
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

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={TOOL_INFO}
      viewer={{
        // The viewer shows the sheets, not the document's pages.
        inputDocument: undefined,
        renderPage: renderSheet,
        pageCount: sheetCount,
        pageDimensions,
        rightPanelContent: (
          <CombineSettingsPanel showGuides={showGuides} onShowGuidesChange={setShowGuides} onShowConfig={() => setIsConfigOpen(true)} />
        ),
        enableLeftSidebar: false,
        viewMode: 'single',
      }}
      onUploadNew={settings.reset}
      overlays={
        <>
          <ApplicationErrorAlert />
          {/* The download dialog shows its own progress and must keep its Cancel button reachable. */}
          {isProcessing && !workspace.download.isOpen && (
            <LoadingIndicator overlay size="lg" message="Processing..." progress={workspace.progress} />
          )}
        </>
      }
    >
      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={buildCombineProcessingConfig(settings)}
        onLoadConfig={(loaded) => settings.loadConfig(loaded as CombineProcessingConfig)}
      />
    </ToolWorkspaceFrame>
  );
}
