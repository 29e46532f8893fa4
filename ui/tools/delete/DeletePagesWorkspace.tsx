import { TrashIcon } from '@heroicons/react/24/outline';
import { useState } from 'react';
import { useErrorHandler } from '../../app/errors';
import { FloatingAlert, ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import { useDisplayedPageSizes } from '../../render/documents';
import { FALLBACK_PAGE_SIZE } from '../../render/viewer';
import { DeleteErrorStrip } from './DeleteErrorStrip';
import { DeletePagesPanel } from './DeletePagesPanel';
import { DeletePageView } from './DeletePageView';
import { applyDeletion, downloadDeletion, NO_PAGE_LEFT_ON_DOWNLOAD } from './deletionOperations';
import { pagesToKeep, useDeletionStore } from './deletionStore';
import { clampSensitivity, DEFAULT_SENSITIVITY } from './sensitivity';
import { useEmptyPageDetection } from './useEmptyPageDetection';

const TOOL_INFO = { Icon: TrashIcon, title: 'Delete Pages', description: 'Select pages to remove from your document.' };

/** The delete tool once a document is open: pages to mark, the counts, and the way out. */
export function DeletePagesWorkspace() {
  const deletedPages = useDeletionStore((store) => store.deletedPages);
  const isDeletingPages = useDeletionStore((store) => store.isDeletingPages);
  const workspace = useToolWorkspace({
    toolId: 'delete',
    produce: ({ state: { pdfDocument, totalPages }, flatten, options, onProgress }) => {
      if (!pdfDocument) throw new Error('No PDF document available');
      return downloadDeletion(pdfDocument, totalPages, useDeletionStore.getState().deletedPages, flatten, options, onProgress);
    },
    busyFlag: { value: isDeletingPages, set: (busy) => useDeletionStore.getState().setIsDeletingPages(busy) },
    // The chain takes the kept pages as they are: nothing to flatten, no progress to show.
    applyOperation: () => (_flatten, { abortSignal }) =>
      applyDeletion(pdfDocument, totalPages, useDeletionStore.getState().deletedPages, abortSignal),
  });
  const { dispatch, proxy } = workspace;
  const { pdfDocument, totalPages } = workspace.state;
  const errors = useErrorHandler();
  const [sensitivity, setSensitivity] = useState(DEFAULT_SENSITIVITY);
  const detection = useEmptyPageDetection(sensitivity, errors);

  // Pages are shown as displayed, turned by their rotation.
  const pageDimensions = useDisplayedPageSizes(pdfDocument, totalPages);

  const openDownload = () => {
    if (pagesToKeep(totalPages, useDeletionStore.getState().deletedPages).length === 0) {
      dispatch({ type: 'SET_ERROR', payload: NO_PAGE_LEFT_ON_DOWNLOAD });
      return;
    }
    workspace.download.open();
  };

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) => (
    <DeletePageView
      proxy={proxy}
      pageNumber={pageNumber}
      scale={scale}
      pageSize={pageDimensions[pageNumber - 1] ?? FALLBACK_PAGE_SIZE}
      marked={deletedPages.has(pageNumber)}
      onToggle={() => useDeletionStore.getState().togglePageDeletion(pageNumber)}
    />
  );

  const panel = (
    <DeletePagesPanel
      totalPages={totalPages}
      deletedPages={deletedPages}
      onPagesChange={(pages) => useDeletionStore.getState().setDeletedPages(pages)}
      onSelectAll={() => useDeletionStore.getState().selectAll(totalPages)}
      onClear={() => useDeletionStore.getState().clearSelection()}
      sensitivity={sensitivity}
      onSensitivityChange={(value) => setSensitivity(clampSensitivity(value))}
      onFindEmptyPages={() => void detection.findEmptyPages()}
      isDetecting={detection.isDetecting}
      detectionProgress={detection.progress}
      detectionNotice={detection.notice}
    />
  );

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={TOOL_INFO}
      viewer={{
        renderPage,
        pageDimensions,
        rightPanelContent: panel,
      }}
      onUploadNew={() => useDeletionStore.getState().reset()}
      onDownload={openDownload}
      overlays={
        <FloatingAlert>
          <DeleteErrorStrip
            localError={errors.error}
            onDismissLocal={errors.clearError}
            onRetry={() => void errors.retry(() => undefined)}
          />
        </FloatingAlert>
      }
    />
  );
}
