import { ArrowDownTrayIcon, DocumentDuplicateIcon } from '@heroicons/react/24/outline';
import { useState } from 'react';
import { LocalErrorAlert, useErrorHandler } from '../../app/errors';
import { BusyOverlay, UploadNewButton } from '../../app/landing';
import { useAppContext, useSplitPointStore } from '../../app/state';
import { FloatingAlert } from '../../app/workspace';
import { useDisplayedPageSizes, usePdfProxy } from '../../render/documents';
import { FALLBACK_PAGE_SIZE, PDFViewer } from '../../render/viewer';
import { saveSplitArchive } from './splitArchive';
import { canToggleSplitPoint } from './splitOutputs';
import { SplitOutputList } from './SplitOutputList';
import { SplitPageView } from './SplitPageView';

const TOOL_INFO = { Icon: DocumentDuplicateIcon, title: 'Split PDF', description: 'Click pages to split document at custom points.' };

/** The split tool once a document is open: pages to click, the outputs, and the archive. */
export function SplitWorkspace() {
  const { state, dispatch } = useAppContext();
  const { pdfFile, pdfDocument, totalPages } = state;
  const { proxy } = usePdfProxy(pdfDocument);
  const splitPoints = useSplitPointStore((store) => store.splitPoints);
  const { handleError, clearError, error } = useErrorHandler();
  const [isSplitting, setIsSplitting] = useState(false);
  const [forcedPage, setForcedPage] = useState<number | undefined>();
  const pageDimensions = useDisplayedPageSizes(pdfDocument, totalPages);

  const showPage = (page: number) => {
    // Asking again for the page already asked for must still scroll back to it.
    setForcedPage(undefined);
    requestAnimationFrame(() => setForcedPage(page));
  };

  const download = async () => {
    if (!pdfFile || isSplitting) return;
    clearError();
    setIsSplitting(true);
    try {
      await saveSplitArchive(pdfFile.fileId, splitPoints);
    } catch (failure) {
      handleError(failure ?? new Error('Failed to split document'), 'processing');
    } finally {
      setIsSplitting(false);
    }
  };

  const uploadNew = () => {
    dispatch({ type: 'RESET_APP' });
    useSplitPointStore.getState().reset();
  };

  const renderPage = (pageNumber: number, _isVisible: boolean, scale: number) => (
    <SplitPageView
      proxy={proxy}
      pageNumber={pageNumber}
      pageCount={totalPages}
      splitPoints={splitPoints}
      scale={scale}
      pageSize={pageDimensions[pageNumber - 1] ?? FALLBACK_PAGE_SIZE}
      onToggle={
        canToggleSplitPoint(pageNumber, totalPages)
          ? () => useSplitPointStore.getState().toggleSplitPoint(pageNumber)
          : undefined
      }
    />
  );

  const headerActions = (
    <div className="flex items-center gap-2">
      <UploadNewButton onClick={uploadNew} disabled={isSplitting} />
      <button
        type="button"
        onClick={() => void download()}
        disabled={isSplitting}
        className="flex items-center gap-2 rounded-lg bg-green-700 px-4 py-2 font-medium text-white hover:bg-green-800 disabled:cursor-not-allowed disabled:opacity-50"
      >
        <ArrowDownTrayIcon className="h-4 w-4" aria-hidden="true" />
        Download
      </button>
    </div>
  );

  return (
    <>
      <PDFViewer
        inputDocument={pdfDocument}
        pdfProxy={proxy}
        renderPage={renderPage}
        pageCount={totalPages}
        pageDimensions={pageDimensions}
        forcedPage={forcedPage}
        headerActions={headerActions}
        rightPanelContent={<SplitOutputList pageCount={totalPages} splitPoints={splitPoints} onShowPage={showPage} />}
        toolInfo={TOOL_INFO}
      />

      {error && (
        <FloatingAlert>
          <LocalErrorAlert error={error} onDismiss={clearError} />
        </FloatingAlert>
      )}

      {isSplitting && (
        <BusyOverlay message="Splitting document..." />
      )}
    </>
  );
}
