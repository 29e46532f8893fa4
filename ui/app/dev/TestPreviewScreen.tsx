import { useAppContext } from '../state';
import { UploadArea } from '../files';
import { ErrorAlert } from '../errors/ErrorAlert';
import { useOpenDocument } from '../landing/useOpenDocument';
import { AreaPreview } from './AreaPreview';

/**
 * Developer screen, linked from nowhere: the page viewer over the opened document with the
 * area editor on every page, so both can be tried and tested before a tool screen uses them.
 */
export default function TestPreviewScreen() {
  const { state } = useAppContext();
  const { openDocument, error, clearError } = useOpenDocument();

  if (state.pdfDocument) return <AreaPreview key={state.pdfDocument.documentId} document={state.pdfDocument} />;
  return (
    <div className="mx-auto w-full max-w-xl px-4 py-10">
      <h1 className="mb-4 text-xl font-semibold text-gray-900">Test preview</h1>
      {error && <ErrorAlert message={error} onDismiss={clearError} />}
      <UploadArea onFileSelect={openDocument} isLoading={state.isProcessing} />
    </div>
  );
}
