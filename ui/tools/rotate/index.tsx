import { BusyOverlay, ToolScreen } from '../../app/landing';
import { useAppContext, useFileSession } from '../../app/state';
import { RotateWorkspace } from './RotateWorkspace';
import { useRotationStore } from './rotationStore';

/** "/rotate": turn pages left or right and save them turned, by their rotation alone. */
export default function RotateTool(_props: { toolId: string }) {
  const { state } = useAppContext();
  // Turns stay with the file they were made on: the same file keeps them, another starts afresh.
  const turnsReady = useFileSession(useRotationStore);
  return (
    <ToolScreen
      landingToolId="rotate"
      workspace={<RotateWorkspace />}
      isWorkspaceReady={turnsReady}
      landingOverlay={state.isProcessing && <BusyOverlay message="Loading your PDF..." />}
    />
  );
}
