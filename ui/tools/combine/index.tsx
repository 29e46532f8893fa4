import { useEffect } from 'react';
import { ToolLandingPage, useOpenDocument, useToolScreenLayout } from '../../app/landing';
import { fileKey, useAppContext } from '../../app/state';
import { CombineWorkspace } from './CombineWorkspace';
import { useCombineSettingsStore } from './combineSettingsStore';

export default function CombinePagesScreen(_props: { toolId: string }) {
  const { state } = useAppContext();
  const { openDocument, error, clearError } = useOpenDocument();
  useToolScreenLayout();

  // Settings stay with the file they were made for: another file starts from the defaults.
  const key = state.pdfFile ? fileKey(state.pdfFile) : null;
  useEffect(() => {
    if (key) useCombineSettingsStore.getState().initializeSession(key);
  }, [key]);
  const settingsFileId = useCombineSettingsStore((settings) => settings.currentFileId);

  if (state.pdfFile && state.pdfDocument && settingsFileId === key) return <CombineWorkspace />;
  return (
    <ToolLandingPage
      toolId="combine"
      onFileSelect={openDocument}
      isProcessing={state.isProcessing}
      error={error}
      onErrorDismiss={clearError}
    />
  );
}
