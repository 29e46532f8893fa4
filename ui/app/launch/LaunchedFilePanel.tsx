import { DocumentTextIcon, XMarkIcon } from '@heroicons/react/24/outline';
import { ErrorAlert } from '../errors';
import { fileNameFromPath } from '../files';
import { useAppContext } from '../state';
import { useLaunchStore } from './launchStore';

/**
 * The home screen's word on the opened document: being opened for the command line, open (so
 * that the tool picked next works on it), or why a document named on the command line did not
 * open.
 */
export function LaunchedFilePanel() {
  const { state, dispatch } = useAppContext();
  const opening = useLaunchStore((launch) => launch.opening);
  const error = useLaunchStore((launch) => launch.error);
  const { pdfFile, pdfDocument, totalPages } = state;

  const documentOpen = Boolean(pdfFile && pdfDocument);
  if (!error && !opening && !documentOpen) return null;
  return (
    <div className="mx-auto max-w-3xl space-y-4">
      {error && (
        <ErrorAlert
          type="error"
          title="Error"
          message={error.message}
          details={error.details}
          onDismiss={() => useLaunchStore.setState({ error: null })}
        />
      )}
      {opening && (
        <p role="status" className="text-center text-gray-700">
          Opening {fileNameFromPath(opening)}…
        </p>
      )}
      {pdfFile && pdfDocument && <OpenedDocument name={pdfFile.name} pages={totalPages} onClose={() => dispatch({ type: 'RESET_APP' })} />}
    </div>
  );
}

function OpenedDocument({ name, pages, onClose }: { name: string; pages: number; onClose: () => void }) {
  return (
    <section
      aria-label="Opened document"
      data-testid="opened-document"
      className="flex items-center gap-4 rounded-2xl border border-blue-200 bg-blue-50 px-5 py-4"
    >
      <DocumentTextIcon className="h-10 w-10 shrink-0 text-blue-600" aria-hidden="true" />
      <div className="min-w-0 flex-1">
        <p className="truncate text-lg font-semibold text-gray-900" data-testid="opened-document-name">
          {name}
        </p>
        <p className="text-sm text-gray-700">
          {pages} {pages === 1 ? 'page' : 'pages'}. Choose a tool to work on it.
        </p>
      </div>
      <button
        type="button"
        onClick={onClose}
        className="rounded-lg p-2 text-gray-600 hover:bg-blue-100 hover:text-gray-900"
        aria-label="Close document"
        title="Close document"
      >
        <XMarkIcon className="h-5 w-5" aria-hidden="true" />
      </button>
    </section>
  );
}
