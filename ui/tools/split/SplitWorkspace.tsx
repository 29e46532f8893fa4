import { ArrowDownTrayIcon, DocumentDuplicateIcon } from '@heroicons/react/24/outline';
import { useState } from 'react';
import { LocalErrorAlert, useErrorHandler } from '../../app/errors';
import { BusyOverlay, UploadNewButton } from '../../app/landing';
import { PageRangeField } from '../../app/page-ranges';
import { useAppContext, useSplitPointStore } from '../../app/state';
import { FloatingAlert } from '../../app/workspace';
import { useDisplayedPageSizes, usePdfProxy } from '../../render/documents';
import { FALLBACK_PAGE_SIZE, PDFViewer } from '../../render/viewer';
import { saveSplitArchive } from './splitArchive';
import { SplitModeBar, type SplitModeSettings } from './SplitModeBar';
import { splitPointsEvery } from './splitModes';
import { canToggleSplitPoint } from './splitOutputs';
import { SplitOutputList } from './SplitOutputList';
import { SplitPageView } from './SplitPageView';
import { useSplitPlan } from './useSplitPlan';

const TOOL_INFO = { Icon: DocumentDuplicateIcon, title: 'Split PDF', description: 'Click pages to split document at custom points.' };

const INITIAL_SETTINGS: SplitModeSettings = { mode: 'pages', every: 5, level: 1, megabytes: 10 };

/** The split tool once a document is open: the way of cutting, pages to click, the outputs, and the archive. */
export function SplitWorkspace() {
  const { state, dispatch } = useAppContext();
  const { pdfFile, pdfDocument, totalPages } = state;
  const { proxy } = usePdfProxy(pdfDocument);
  const chosenPoints = useSplitPointStore((store) => store.splitPoints);
  const { handleError, clearError, error } = useErrorHandler();
  const [isSplitting, setIsSplitting] = useState(false);
  const [forcedPage, setForcedPage] = useState<number | undefined>();
  const [settings, setSettings] = useState(INITIAL_SETTINGS);
  const planning = useSplitPlan(pdfFile?.fileId, settings);
  const pageDimensions = useDisplayedPageSizes(pdfDocument, totalPages);

  const { mode } = settings;
  const planned = mode === 'bookmarks' || mode === 'size';
  const splitPoints =
    mode === 'pages'
      ? chosenPoints
      : mode === 'every'
        ? splitPointsEvery(totalPages, settings.every)
        : (planning.plan?.parts.slice(1).map((part) => part.start) ?? []);

  const showPage = (page: number) => {
    // Asking again for the page already asked for must still scroll back to it.
    setForcedPage(undefined);
    requestAnimationFrame(() => setForcedPage(page));
  };

  const download = async () => {
    if (!pdfFile || isSplitting) return;
    if (planned && !planning.plan) return;
    clearError();
    setIsSplitting(true);
    try {
      await saveSplitArchive(pdfFile.fileId, planned && planning.plan ? { parts: planning.plan.parts } : { splitPoints });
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
        mode === 'pages' && canToggleSplitPoint(pageNumber, totalPages)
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
        disabled={isSplitting || (planned && !planning.plan)}
        className="flex items-center gap-2 rounded-lg bg-green-600 px-4 py-2 font-medium text-white hover:bg-green-700 disabled:cursor-not-allowed disabled:opacity-50"
      >
        <ArrowDownTrayIcon className="h-4 w-4" aria-hidden="true" />
        Download
      </button>
    </div>
  );

  const oversized = planning.plan?.oversizedPages ?? [];
  const panel = (
    <div className="space-y-4">
      {mode === 'pages' && (
        <PageRangeField
          label="Pages"
          pages={chosenPoints}
          pageCount={totalPages}
          onPagesChange={(pages) => useSplitPointStore.getState().setSplitPoints(pages.filter((page) => page > 1))}
          hint="Each page named starts a new document; z is the last page"
        />
      )}
      {planning.isPlanning && <p role="status" className="text-sm text-gray-600">Planning the documents...</p>}
      {planning.error && (
        <p role="alert" className="rounded-lg bg-red-50 p-2 text-sm text-red-700">
          {planning.error}
        </p>
      )}
      {oversized.length > 0 && (
        <p role="status" className="rounded-lg border border-amber-200 bg-amber-50 p-2 text-sm text-amber-800">
          {oversized.length === 1 ? `Page ${oversized[0]} alone is` : `Pages ${oversized.join(', ')} alone are`} larger than{' '}
          {settings.megabytes} MB: each is a document of its own.
        </p>
      )}
      <SplitOutputList
        pageCount={totalPages}
        splitPoints={splitPoints}
        onShowPage={showPage}
        names={mode === 'bookmarks' ? planning.plan?.parts.map((part) => part.name) : undefined}
      />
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
        toolControlsLeft={<SplitModeBar settings={settings} onChange={setSettings} disabled={isSplitting} />}
        headerActions={headerActions}
        rightPanelContent={panel}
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
