import { HashtagIcon } from '@heroicons/react/24/outline';
import { useState } from 'react';
import { ProcessingConfigModal } from '../../app/processing-config';
import { ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import { useDisplayedPageSizes } from '../../render/documents';
import { FALLBACK_PAGE_SIZE } from '../../render/viewer';
import type { ViewMode } from '../../render/viewer/zoom';
import { PageNumberPageView } from './PageNumberPageView';
import { addPageNumbers } from './pageNumberService';
import { buildPageNumberConfig, currentSettings, usePageNumberSettingsStore } from './pageNumberSettings';
import { PageNumberSettingsPanel } from './PageNumberSettingsPanel';

const TOOL_INFO = { Icon: HashtagIcon, title: 'Page Numbers', description: 'Add custom page numbers to your document.' };

/** The page-numbers tool once a document is open. */
export function PageNumbersWorkspace() {
  const workspace = useToolWorkspace({
    toolId: 'page-numbers',
    produce: ({ state, flatten, options, onProgress }) =>
      addPageNumbers(state.pdfDocument, currentSettings(usePageNumberSettingsStore.getState()), flatten, options, onProgress),
  });
  const { pdfDocument, totalPages } = workspace.state;
  const { proxy } = workspace;
  const store = usePageNumberSettingsStore();
  const [viewMode, setViewMode] = useState<ViewMode>('single');
  const [isConfigOpen, setIsConfigOpen] = useState(false);

  // The numbers sit at the bottom of each page as displayed, so pages are laid out turned.
  const pageSizes = useDisplayedPageSizes(pdfDocument, totalPages);

  const renderPage = (pageNumber: number, isVisible: boolean, scale: number) =>
    pdfDocument && (
      <PageNumberPageView
        document={pdfDocument}
        proxy={proxy}
        pageNumber={pageNumber}
        pageCount={totalPages}
        isVisible={isVisible}
        scale={scale}
        pageSize={pageSizes[pageNumber - 1] ?? FALLBACK_PAGE_SIZE}
        viewMode={viewMode}
      />
    );

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={TOOL_INFO}
      viewer={{
        renderPage,
        pageDimensions: pageSizes,
        rightPanelContent: <PageNumberSettingsPanel onShowConfig={() => setIsConfigOpen(true)} />,
        allowSplitView: true,
        viewMode,
        onViewModeChange: setViewMode,
      }}
      onUploadNew={() => usePageNumberSettingsStore.getState().reset()}
    >
      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={buildPageNumberConfig(currentSettings(store))}
        onLoadConfig={store.loadConfig}
      />
    </ToolWorkspaceFrame>
  );
}
