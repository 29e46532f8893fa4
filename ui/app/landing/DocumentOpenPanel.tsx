import { ArrowDownTrayIcon, DocumentTextIcon, FolderOpenIcon } from '@heroicons/react/24/outline';
import { useCallback, useState } from 'react';
import { pdfService } from '../../render/pdfService';
import { DownloadOptionsDialog, flattenFile, type ProcessingOperation } from '../download';
import { useAppContext } from '../state';

/**
 * Shown by a tool whose own screen does not exist yet once a document is open: what is open, a
 * way back to the landing page, and a standard download of the document as it is. Nothing here
 * claims to have applied the tool.
 */
export function DocumentOpenPanel({ toolType }: { toolType: string }) {
  const { state, dispatch } = useAppContext();
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);
  const [progress, setProgress] = useState(0);
  const { pdfFile, pdfDocument, totalPages, workflowMetadata } = state;

  const unchangedDocument = useCallback<ProcessingOperation>(
    async (flatten, { dpi, abortSignal }) => {
      if (!pdfFile || !pdfDocument) throw new Error('No document is open');
      if (!flatten) return pdfService.getDocumentBytes(pdfDocument);
      setProgress(0);
      try {
        return await flattenFile(pdfFile.fileId, { scale: dpi, signal: abortSignal, onProgress: setProgress });
      } finally {
        setProgress(0);
      }
    },
    [pdfFile, pdfDocument],
  );

  return (
    <div className="mx-auto max-w-xl px-4 py-10">
      <section aria-label="Document open" className="rounded-2xl border border-gray-200 bg-white p-6 shadow-sm">
        <div className="flex items-center gap-3">
          <DocumentTextIcon className="h-10 w-10 shrink-0 text-blue-600" aria-hidden="true" />
          <div className="min-w-0">
            <h2 className="text-lg font-semibold text-gray-900">Document open</h2>
            <p className="truncate text-gray-700" data-testid="open-file-name">
              {pdfFile?.name}
            </p>
            <p className="text-sm text-gray-600" data-testid="open-page-count">
              {totalPages} {totalPages === 1 ? 'page' : 'pages'}
            </p>
          </div>
        </div>
        <p className="mt-4 text-sm text-gray-600">
          This tool's editor is not part of this version yet. You can save the document unchanged or open another
          PDF.
        </p>
        <div className="mt-6 flex gap-3">
          <button
            type="button"
            onClick={() => setIsDownloadOpen(true)}
            className="flex flex-1 items-center justify-center gap-2 rounded-lg bg-blue-600 px-4 py-2.5 font-medium text-white hover:bg-blue-700"
          >
            <ArrowDownTrayIcon className="h-4 w-4" aria-hidden="true" />
            Download
          </button>
          <button
            type="button"
            onClick={() => dispatch({ type: 'RESET_APP' })}
            className="flex flex-1 items-center justify-center gap-2 rounded-lg border border-gray-300 px-4 py-2.5 font-medium text-gray-800 hover:bg-gray-50"
          >
            <FolderOpenIcon className="h-4 w-4" aria-hidden="true" />
            Open Another PDF
          </button>
        </div>
      </section>

      {isDownloadOpen && (
        <DownloadOptionsDialog
          isOpen
          onClose={() => setIsDownloadOpen(false)}
          onDownload={() => undefined}
          isProcessing={false}
          processingProgress={progress}
          toolType={toolType}
          suggestedFileName={pdfFile?.name}
          processOperation={unchangedDocument}
          workflowMetadata={workflowMetadata}
        />
      )}
    </div>
  );
}
