import { PencilSquareIcon } from '@heroicons/react/24/outline';
import { useCallback, useMemo, useState } from 'react';
import { BatchApplyButton, BatchProcessingModal, useBatchApply } from '../../app/batch';
import { buildProcessingConfig, ProcessingConfigModal } from '../../app/processing-config';
import { useSignatureStore, type SignConfig } from '../../app/state';
import { countedWork } from '../../app/dialogs/DiscardWorkDialog';
import { ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import { visualSize, type PageDimensions } from '../../areas/geometry/frame';
import { pdfService } from '../../render/pdfService';
import type { ViewMode } from '../../render/viewer';
import { stampedPlacement } from './placement';
import { SignaturePad } from './SignaturePad';
import { SignatureSettingsPanel } from './SignatureSettingsPanel';
import { SignPageView } from './SignPageView';
import { signDocument } from './signProcessing';

const TOOL_ID = 'sign';
const TOOL_INFO = { Icon: PencilSquareIcon, title: 'Sign PDF', description: 'Create your signature and place it anywhere on the document.' };
/** Assumed for a page whose size is not known yet. */
const FALLBACK_DIMENSIONS: PageDimensions = { width: 600, height: 800, rotation: 0 };

/** The sign tool once a document is open: the pages with their signatures, and the pad. */
export function SignWorkspace() {
  const workspace = useToolWorkspace({
    toolId: TOOL_ID,
    produce: ({ state, flatten, options }) => {
      const { signatures: placed, signatureSettings } = useSignatureStore.getState();
      return signDocument({ fileId: state.pdfFile?.fileId ?? null, signatures: placed, settings: signatureSettings }, flatten, options);
    },
    busyFlag: 'none',
    requiresFlattening: true,
  });
  const { state, dispatch, proxy } = workspace;
  const { pdfDocument, totalPages, currentPage } = state;
  const signatures = useSignatureStore((s) => s.signatures);
  const settings = useSignatureStore((s) => s.signatureSettings);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [viewMode, setViewMode] = useState<ViewMode>('single');
  const [isPadOpen, setIsPadOpen] = useState(false);
  const [isConfigOpen, setIsConfigOpen] = useState(false);

  // The editor works on the unrotated page and its rotation; the viewer lays out the page as seen.
  const pageDimensions = useMemo(
    () =>
      pdfDocument
        ? Array.from({ length: totalPages }, (_, index) => pdfService.getPageDimensions(pdfDocument, index + 1))
        : [],
    [pdfDocument, totalPages],
  );
  const displayedSizes = useMemo(() => pageDimensions.map((page) => visualSize(page)), [pageDimensions]);

  const currentConfig = useCallback(() => {
    const { signatures: placed, signatureSettings } = useSignatureStore.getState();
    return buildProcessingConfig(
      { signatures: placed, signaturePath: signatureSettings.path ?? undefined, signatureColor: signatureSettings.color },
      {},
      TOOL_ID,
    );
  }, []);
  const batch = useBatchApply(currentConfig, 'on-leave');

  const stamp = () => {
    if (!settings.path) return;
    const page = currentPage || 1;
    const size = pageDimensions[page - 1] ?? null;
    const placement = stampedPlacement(page - 1, size, settings.aspectRatio);
    useSignatureStore.getState().addSignature(placement);
    setSelectedId(placement.id);
  };

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) => (
    <SignPageView
      proxy={proxy}
      pageNumber={pageNumber}
      scale={scale}
      dimensions={pageDimensions[pageNumber - 1] ?? FALLBACK_DIMENSIONS}
      split={viewMode === 'split'}
      selectedId={selectedId}
      onSelect={setSelectedId}
    />
  );

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={TOOL_INFO}
      viewer={{
        renderPage,
        pageDimensions: displayedSizes,
        onPageChange: (page) => dispatch({ type: 'SET_CURRENT_PAGE', payload: page }),
        rightPanelContent: (
          <SignatureSettingsPanel onOpenPad={() => setIsPadOpen(true)} onStamp={stamp} onShowConfig={() => setIsConfigOpen(true)} />
        ),
        allowSplitView: true,
        viewMode,
        onViewModeChange: setViewMode,
      }}
      header={{
        leadingActions: (
          <BatchApplyButton title="Apply current signature to multiple files" onClick={() => void batch.pickFiles()} />
        ),
      }}
      unsavedWork={countedWork(signatures.length, 'placed signature', 'placed signatures')}
      onUploadNew={() => {
        useSignatureStore.getState().setSignatures([]);
        setSelectedId(null);
      }}
      // Signing reports no progress, and its dialog is given no workflow: earlier steps of a chain do not force flattening here.
      download={{ isProcessing: false, processingProgress: 0, workflowMetadata: undefined }}
      overlays={
        <SignaturePad
          isOpen={isPadOpen}
          onClose={() => setIsPadOpen(false)}
          existing={settings.path ? { path: settings.path, aspectRatio: settings.aspectRatio } : null}
          onAccept={({ path, aspectRatio }) => useSignatureStore.getState().updateSettings({ path, aspectRatio })}
        />
      }
    >
      {batch.modalProps && <BatchProcessingModal {...batch.modalProps} />}
      <ProcessingConfigModal
        isOpen={isConfigOpen}
        onClose={() => setIsConfigOpen(false)}
        config={buildProcessingConfig(
          { signatures, signaturePath: settings.path ?? undefined, signatureColor: settings.color },
          {},
          TOOL_ID,
        )}
        onLoadConfig={(config) => useSignatureStore.getState().loadConfig(config as SignConfig)}
      />
    </ToolWorkspaceFrame>
  );
}
