import { ToolScreen } from '../../app/landing';
import { useFileSession } from '../../app/state';
import { CombineWorkspace } from './CombineWorkspace';
import { useCombineSettingsStore } from './combineSettingsStore';

export default function CombinePagesScreen(_props: { toolId: string }) {
  // Settings stay with the file they were made for: another file starts from the defaults.
  const settingsReady = useFileSession(useCombineSettingsStore);
  return (
    <ToolScreen
      landingToolId="combine"
      workspace={<CombineWorkspace />}
      isWorkspaceReady={settingsReady}
    />
  );
}
