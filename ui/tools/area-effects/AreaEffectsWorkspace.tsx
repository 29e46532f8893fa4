import { useCallback, useEffect, useMemo, useState } from 'react';
import { BatchApplyButton, BatchProcessingModal, useBatchApply } from '../../app/batch';
import { buildProcessingConfig, ProcessingConfigModal } from '../../app/processing-config';
import type { PdfDocumentHandle } from '../../app/state';
import { countedWork } from '../../app/dialogs/DiscardWorkDialog';
import { ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import { LoadingIndicator } from '../../render/pages';
import { pdfService } from '../../render/pdfService';
import type { AreaStore } from './areaStores';
import { AreaPageView, type PageBox } from './AreaPageView';
import type { EffectToolConfig, ViewMode } from './effectToolConfigs';
import { FindPanel } from './find/FindPanel';
import { HiddenDataOption } from './find/HiddenDataOption';
import { useHideSearchStore } from './find/searchStore';
import { areasOfMatch } from './find/textSearch';
import { newAreaFields } from './effectAreas';
import { SettingsPanel } from './SettingsPanel';
import { toolIconFor } from './toolIcon';
import { useAreaEffectsProduction } from './useAreaEffectsProduction';

/** Every area tool reports itself as "hide" to downloads and chaining. */
const CHAIN_TOOL_ID = 'hide';

export interface AreaEffectsWorkspaceProps {
  config: EffectToolConfig;
  useStore: AreaStore;
  document: PdfDocumentHandle;
  /** What "Upload New" clears besides the opened document. */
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
export function AreaEffectsWorkspace({ config, useStore, document, onUploadNew }: AreaEffectsWorkspaceProps) {
  const store = useStore();
  const [isRunning, setIsRunning] = useState(false);
  const workspace = useToolWorkspace({
    toolId: CHAIN_TOOL_ID,
    produce: useAreaEffectsProduction(useStore, config.redactsUnderAreas ?? false),
    busyFlag: { value: isRunning, set: setIsRunning },
    requiresFlattening: true,
  });
  const { proxy } = workspace;
  // Hide Content finds what to hide; its search lives as long as the document does.
  const finds = config.redactsUnderAreas ?? false;
  const search = useHideSearchStore();
  const fileId = workspace.state.pdfFile?.fileId ?? null;
  useEffect(() => {
    if (finds && fileId) useHideSearchStore.getState().startFile(fileId);
  }, [finds, fileId]);
  const proposals = useMemo(
    () =>
      finds
        ? search.found.flatMap(({ match, decision, areaIds }) =>
            decision === 'proposed' ? areasOfMatch(match, areaIds, newAreaFields(store)) : [],
          )
        : [],
    [finds, search.found, store],
  );
  const rejectProposal = useCallback(
    (areaId: string) => {
      const index = useHideSearchStore.getState().found.findIndex(({ areaIds }) => areaIds.includes(areaId));
      if (index >= 0) useHideSearchStore.getState().decide(index, 'rejected');
    },
    [],
  );
  const pageBoxes = useMemo(() => readPageBoxes(document), [document]);
  const pageSizes = useMemo(() => pageBoxes.map(({ width, height }) => ({ width, height })), [pageBoxes]);
  const viewerSizes = useMemo(
    () => pageBoxes.map((box) => (box.rotation % 180 === 0 ? box : { width: box.height, height: box.width })),
    [pageBoxes],
  );
  const [viewMode, setViewMode] = useState<ViewMode>(config.defaultViewMode);
  const [isConfigOpen, setIsConfigOpen] = useState(false);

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
        proposals={proposals}
        onRejectProposal={rejectProposal}
      />
    ),
    [pageBoxes, pageSizes, proxy, store, viewMode, currentSettings, proposals, rejectProposal],
  );

  if (pageBoxes.length === 0) {
    return (
      <div className="flex h-full items-center justify-center p-10">
        <LoadingIndicator size="lg" />
      </div>
    );
  }

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={{ Icon: toolIconFor(config.title), title: config.title, description: config.description }}
      viewer={{
        renderPage,
        pageCount: document.pageCount,
        pageDimensions: viewerSizes,
        allowSplitView: (config.allowSplitView ?? true) && !wholePage,
        viewMode: wholePage ? 'single' : viewMode,
        onViewModeChange: setViewMode,
        rightPanelContent: (
          <>
            {finds && <FindPanel fileId={fileId} search={search} areas={store} />}
            <SettingsPanel config={config} store={store} onShowProcessingConfig={() => setIsConfigOpen(true)} />
          </>
        ),
        initialRightSidebarOpen: true,
      }}
      header={{
        leadingActions: config.batchApplyTitle && (
          <BatchApplyButton title={config.batchApplyTitle} onClick={() => void batch.pickFiles()} />
        ),
        downloadLabel: 'Download',
        showProgress: !workspace.download.isOpen,
      }}
      onUploadNew={onUploadNew}
      unsavedWork={countedWork(store.rectEffectAreas.length, 'drawn area', 'drawn areas')}
      // Downloads are not told the chain; Hide Content's standard download says what it removes.
      download={{
        workflowMetadata: undefined,
        standardDownloadRedacts: finds,
        standardDownloadExtras: finds ? <HiddenDataOption search={search} /> : undefined,
      }}
    >
      {batch.modalProps && <BatchProcessingModal {...batch.modalProps} />}
      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={currentConfig()}
        onLoadConfig={store.loadConfig}
      />
    </ToolWorkspaceFrame>
  );
}
