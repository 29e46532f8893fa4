import { useEffect } from 'react';
import { BusyOverlay, ToolLandingPage, useOpenDocument, useToolScreenLayout } from '../../app/landing';
import { fileKey, useAppContext } from '../../app/state';
import { DeleteErrorStrip } from './DeleteErrorStrip';
import { DeletePagesWorkspace } from './DeletePagesWorkspace';
import { useDeletionStore } from './deletionStore';

/** "/delete-pages": mark pages (by hand or as blank) and write the document without them. */
export default function DeleteTool(_props: { toolId: string }) {
  const { state } = useAppContext();
  const { openDocument, localError, clearError, retryOpen } = useOpenDocument({ showGlobalError: true });
  useToolScreenLayout();

  // Marks stay with the file they were made on: the same file keeps them, another starts clean.
  const key = state.pdfFile ? fileKey(state.pdfFile) : null;
  useEffect(() => {
    if (key) useDeletionStore.getState().initializeSession(key);
  }, [key]);
  const marksFileId = useDeletionStore((store) => store.currentFileId);

  if (state.pdfFile && state.pdfDocument && marksFileId === key) return <DeletePagesWorkspace />;
  return (
    <>
      <ToolLandingPage
        toolId="delete-pages"
        onFileSelect={openDocument}
        isProcessing={state.isProcessing}
        alerts={<DeleteErrorStrip localError={localError} onDismissLocal={clearError} onRetry={retryOpen} />}
      />
      {state.isProcessing && <BusyOverlay message="Loading your PDF..." />}
    </>
  );
}
