import { ArrowPathRoundedSquareIcon } from '@heroicons/react/24/outline';
import { useEffect } from 'react';
import { LocalErrorAlert } from '../../app/errors';
import { fileKey } from '../../app/state';
import { ToolWorkspaceFrame, useToolWorkspace } from '../../app/workspace';
import { useDisplayedPageSizes } from '../../render/documents';
import { LoadingIndicator } from '../../render/pages';
import { FALLBACK_PAGE_SIZE } from '../../render/viewer';
import { DeskewPageView } from './DeskewPageView';
import { DeskewSettingsPanel } from './DeskewSettingsPanel';
import { straightenPDF } from './deskewService';
import { useDeskewStore } from './deskewStore';
import { useSkewDetection } from './useSkewDetection';

const TOOL_INFO = { Icon: ArrowPathRoundedSquareIcon, title: 'Straighten PDF', description: 'Auto-detect and fix tilted pages.' };

/** The straighten tool once a document is open. */
export function DeskewWorkspace() {
  const workspace = useToolWorkspace({
    toolId: 'deskew',
    produce: ({ state, flatten, options, onProgress }) =>
      straightenPDF(state.pdfDocument, { ...useDeskewStore.getState().angles }, flatten, options, onProgress),
    busyFlag: 'none',
  });
  const { state, dispatch, proxy } = workspace;
  const { pdfFile, pdfDocument, totalPages, currentPage, isProcessing } = state;
  const detection = useSkewDetection(pdfDocument, proxy, totalPages);

  // Angles belong to one document: a file opened here or handed over by another tool starts
  // with none.
  const key = pdfFile ? fileKey(pdfFile) : null;
  useEffect(() => useDeskewStore.getState().reset(), [key]);

  // Pages are shown as displayed (rotation applied), as the detection measures them.
  const pageSizes = useDisplayedPageSizes(pdfDocument, totalPages);

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) =>
    pdfDocument && (
      <DeskewPageView
        document={pdfDocument}
        proxy={proxy}
        pageNumber={pageNumber}
        scale={scale}
        pageSize={pageSizes[pageNumber - 1] ?? FALLBACK_PAGE_SIZE}
        isCurrent={pageNumber === currentPage}
        onDetect={(page) => void detection.detectPage(page)}
      />
    );

  return (
    <ToolWorkspaceFrame
      workspace={workspace}
      toolInfo={TOOL_INFO}
      viewer={{
        renderPage,
        pageDimensions: pageSizes,
        initialPage: currentPage,
        onPageChange: (page) => dispatch({ type: 'SET_CURRENT_PAGE', payload: page }),
        rightPanelContent: (
          <>
            {detection.error && (
              <div className="p-4 pb-0">
                <LocalErrorAlert error={detection.error} onDismiss={detection.clearError} />
              </div>
            )}
            <DeskewSettingsPanel currentPage={currentPage} pageCount={totalPages} onDetectAll={() => void detection.detectAllPages()} />
          </>
        ),
      }}
      onUploadNew={() => useDeskewStore.getState().reset()}
    >
      {isProcessing && <LoadingIndicator size="lg" overlay message="Processing..." />}
    </ToolWorkspaceFrame>
  );
}
