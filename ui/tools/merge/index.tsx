import { BusyOverlay, ToolLandingPage, useToolScreenLayout } from '../../app/landing';
import { MergeWorkspace } from './MergeWorkspace';
import { useMergeQueue } from './useMergeQueue';

/** "/merge-documents": the landing page while the queue is empty, then the queue and its preview. */
export default function MergeDocumentsScreen(_props: { toolId: string }) {
  const queue = useMergeQueue();
  useToolScreenLayout();

  return (
    <>
      {queue.documents.length > 0 ? (
        <MergeWorkspace queue={queue} />
      ) : (
        <ToolLandingPage
          toolId="merge-documents"
          allowMultiple
          onFileSelect={(file) => void queue.addFiles([file])}
          onFilesSelect={(files) => void queue.addFiles(files)}
          isProcessing={queue.isLoadingFiles}
          error={queue.error}
          onErrorDismiss={() => queue.setError(null)}
        />
      )}
      {queue.isLoadingFiles && (
        <BusyOverlay message="Loading PDF documents..." />
      )}
    </>
  );
}
