import { BusyOverlay, ToolScreen } from '../../app/landing';
import { useAppContext, useFileSession } from '../../app/state';
import { DeleteErrorStrip } from './DeleteErrorStrip';
import { DeletePagesWorkspace } from './DeletePagesWorkspace';
import { useDeletionStore } from './deletionStore';

/** "/delete-pages": mark pages (by hand or as blank) and write the document without them. */
export default function DeleteTool(_props: { toolId: string }) {
  const { state } = useAppContext();
  // Marks stay with the file they were made on: the same file keeps them, another starts clean.
  const marksReady = useFileSession(useDeletionStore);
  return (
    <ToolScreen
      landingToolId="delete-pages"
      workspace={<DeletePagesWorkspace />}
      isWorkspaceReady={marksReady}
      landing={({ localError, clearError, retryOpen }) => ({
        error: undefined,
        onErrorDismiss: undefined,
        alerts: <DeleteErrorStrip localError={localError} onDismissLocal={clearError} onRetry={retryOpen} />,
      })}
      landingOverlay={state.isProcessing && <BusyOverlay message="Loading your PDF..." />}
    />
  );
}
