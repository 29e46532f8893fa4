import { DocumentDuplicateIcon } from '@heroicons/react/24/outline';
import { useCallback, useMemo, useState } from 'react';
import { DownloadOptionsDialog, isCancellation, type ProcessingOperation } from '../../app/download';
import { ErrorAlert } from '../../app/errors';
import { openPageFiles } from '../../app/files';
import { ActionBar, ToolChainSelection, useApplyAndProceed } from '../../app/landing';
import { appendWorkflowStep } from '../../app/state';
import { FloatingAlert } from '../../app/workspace';
import { FALLBACK_PAGE_SIZE, PDFViewer } from '../../render/viewer';
import { DocumentQueue } from './DocumentQueue';
import { mergeQueuedDocuments } from './mergeProcessing';
import { combinedPages, EVERY_PAGE_LAYOUT, layoutRefusal } from './mergePages';
import { downloadRefusal, TOO_FEW_DOCUMENTS } from './mergeQueue';
import { MergePageView } from './MergePageView';
import type { useMergeQueue } from './useMergeQueue';

const TOOL_ID = 'merge';
const TOOL_INFO = { Icon: DocumentDuplicateIcon, title: 'Merge PDFs', description: 'Combine multiple PDF files into one document.' };
const SUGGESTED_NAME = 'combined-document.pdf';

type MergeQueueState = ReturnType<typeof useMergeQueue>;

/** The merge tool with files queued: the combined preview, the queue, and the way out. */
export function MergeWorkspace({ queue }: { queue: MergeQueueState }) {
  const { documents, error, setError, addFiles, moveDocument, removeDocument, clearAll } = queue;
  const [isCombining, setIsCombining] = useState(false);
  const [combiningProgress, setCombiningProgress] = useState(0);
  const [isFlattening, setIsFlattening] = useState(false);
  const [flatteningProgress, setFlatteningProgress] = useState(0);
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);
  const [layout, setLayout] = useState(EVERY_PAGE_LAYOUT);
  // The preview shows the merged document's pages exactly as the engine will join them.
  const pages = useMemo(() => combinedPages(documents, layout), [documents, layout]);
  const pageSizes = useMemo(() => pages.map(({ entry, pageNumber }) => entry.pageSizes[pageNumber - 1]), [pages]);
  const tooFew = documents.length < 2;

  const produceMerged = useCallback<ProcessingOperation>(
    async (flatten, options) => {
      if (documents.length < 2) throw new Error(TOO_FEW_DOCUMENTS);
      setIsCombining(true);
      setCombiningProgress(0);
      setError(null);
      try {
        return await mergeQueuedDocuments(
          documents,
          flatten,
          options,
          {
            onCombining: setCombiningProgress,
            onFlattening: (progress) => {
              setIsFlattening(true);
              setFlatteningProgress(progress);
            },
          },
          layout,
        );
      } catch (failure) {
        if (!isCancellation(failure)) {
          setError(failure instanceof Error && failure.message ? failure.message : 'Failed to combine documents');
        }
        throw failure;
      } finally {
        setIsCombining(false);
        setIsFlattening(false);
      }
    },
    [documents, layout, setError],
  );
  const applyWithoutFlattening = useCallback<ProcessingOperation>((_flatten, options) => produceMerged(false, options), [produceMerged]);
  const chain = useApplyAndProceed({ currentToolId: TOOL_ID, processOperation: applyWithoutFlattening });
  const busy = isCombining || isFlattening || chain.isApplying;

  const openDownload = () => {
    const refusal = downloadRefusal(documents) ?? layoutRefusal(documents, layout);
    if (refusal) setError(refusal);
    else setIsDownloadOpen(true);
  };

  const addChosenFiles = async (chosen: File[]) => {
    const outcome = await openPageFiles(chosen, true);
    if (outcome) await addFiles(outcome.files, outcome.error ? [outcome.error.message] : []);
  };

  const renderPage = (position: number, _isVisible: boolean, scale: number) => (
    <MergePageView
      resolved={pages[position - 1]}
      scale={scale}
      pageSize={pageSizes[position - 1] ?? FALLBACK_PAGE_SIZE}
    />
  );

  const headerActions = (
    <div className="flex items-center gap-3">
      <button
        type="button"
        onClick={clearAll}
        disabled={busy}
        className="rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50"
      >
        Clear All
      </button>
      <span className="h-6 w-px bg-gray-300" aria-hidden="true" />
      <ActionBar
        onApply={chain.handleApplyAndProceed}
        onDownload={openDownload}
        isProcessing={busy}
        processingProgress={combiningProgress}
        showProgress={!isDownloadOpen}
        applyDisabled={tooFew}
        downloadDisabled={tooFew}
      />
    </div>
  );

  return (
    <>
      <PDFViewer
        inputDocument={null}
        renderPage={renderPage}
        pageCount={pageSizes.length}
        pageDimensions={pageSizes}
        resolveDocument={(position) => {
          const resolved = pages[position - 1];
          return resolved && { document: resolved.entry.pdfDocument, pageNumber: resolved.pageNumber };
        }}
        headerActions={headerActions}
        rightPanelContent={
          <DocumentQueue
            documents={documents}
            layout={layout}
            onLayoutChange={setLayout}
            onMove={moveDocument}
            onRemove={removeDocument}
            onAddFiles={(chosen) => void addChosenFiles(chosen)}
            disabled={busy}
          />
        }
        toolInfo={TOOL_INFO}
      />

      {/* The notes of a later addition or a refused download, where they are seen with the queue open. */}
      {error && (
        <FloatingAlert>
          <ErrorAlert type="error" title="Error" message={error} onDismiss={() => setError(null)} />
        </FloatingAlert>
      )}

      <DownloadOptionsDialog
        isOpen={isDownloadOpen}
        onClose={() => {
          setIsDownloadOpen(false);
          setFlatteningProgress(0);
        }}
        onDownload={() => undefined}
        isProcessing={isCombining || isFlattening}
        processingProgress={isFlattening ? flatteningProgress : combiningProgress}
        toolType={TOOL_ID}
        suggestedFileName={SUGGESTED_NAME}
        processOperation={produceMerged}
        workflowMetadata={appendWorkflowStep(null, TOOL_ID, false, 'merged.pdf')}
      />

      <ToolChainSelection chain={chain} currentToolId={TOOL_ID} />
    </>
  );
}
