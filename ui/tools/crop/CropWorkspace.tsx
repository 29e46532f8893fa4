import { ScissorsIcon } from '@heroicons/react/24/outline';
import { useCallback, useState } from 'react';
import { BatchApplyButton, BatchProcessingModal, useBatchApply } from '../../app/batch';
import { BusyOverlay } from '../../app/landing';
import { ProcessingConfigModal } from '../../app/processing-config';
import { useCropSettingsStore, type CropConfig } from '../../app/state';
import { ApplicationErrorAlert, ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import { useDisplayedPageSizes } from '../../render/documents';
import { FALLBACK_PAGE_SIZE } from '../../render/viewer';
import { buildCropConfig } from './cropConfig';
import { CropPageView } from './CropPageView';
import { cropDocument } from './cropProcessing';
import { CropSettingsPanel } from './CropSettingsPanel';

const TOOL_INFO = { Icon: ScissorsIcon, title: 'Crop PDF', description: 'Select areas to keep and remove the rest.' };

/** The crop tool once a document is open: pages with margins, settings, and the way out. */
export function CropWorkspace() {
  const workspace = useToolWorkspace({
    toolId: 'crop',
    produce: ({ state: { pdfFile, pdfDocument, totalPages }, flatten, options, onProgress }) => {
      if (!pdfFile || !pdfDocument) throw new Error('No PDF document available');
      return cropDocument(
        { fileId: pdfFile.fileId, pageCount: totalPages, settings: useCropSettingsStore.getState() },
        flatten,
        options,
        onProgress,
      );
    },
  });
  const { state, proxy, isProxyLoading } = workspace;
  const { pdfDocument, totalPages, isProcessing } = state;
  // Margins are measured on the page as displayed, so the editor works on the turned size.
  const pageDimensions = useDisplayedPageSizes(pdfDocument, totalPages);
  const [isConfigOpen, setIsConfigOpen] = useState(false);
  const settings = useCropSettingsStore();
  const currentConfig = useCallback(() => buildCropConfig(useCropSettingsStore.getState()), []);
  const batch = useBatchApply(currentConfig, 'on-close');

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) => {
    const size = pageDimensions[pageNumber - 1] ?? FALLBACK_PAGE_SIZE;
    if (!proxy) {
      return (
        <div className="flex items-center justify-center bg-gray-100 text-sm text-gray-600" style={{ width: size.width * scale, height: size.height * scale }}>
          {isProxyLoading ? 'Loading Original...' : ''}
        </div>
      );
    }
    return <CropPageView proxy={proxy} pageNumber={pageNumber} scale={scale} pageSize={size} />;
  };

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={TOOL_INFO}
      viewer={{
        renderPage,
        pageDimensions,
        rightPanelContent: <CropSettingsPanel onShowConfig={() => setIsConfigOpen(true)} />,
      }}
      header={{
        middleActions: (
          <BatchApplyButton title="Apply same crop to multiple files" onClick={() => void batch.pickFiles()} disabled={workspace.busy} />
        ),
      }}
      overlays={
        <>
          <ApplicationErrorAlert />
          {/* The download dialog shows its own progress and must keep its Cancel button reachable. */}
          {isProcessing && !workspace.download.isOpen && <BusyOverlay message="Processing your PDF..." />}
        </>
      }
    >
      {batch.modalProps && <BatchProcessingModal {...batch.modalProps} />}
      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={buildCropConfig(settings)}
        onLoadConfig={(config) => settings.loadConfig(config as CropConfig)}
      />
    </ToolWorkspaceFrame>
  );
}
