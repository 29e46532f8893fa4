import { useEffect } from 'react';
import { ToolLandingPage, useToolScreenLayout } from '../../app/landing';
import { useAppContext } from '../../app/state';
import type { AreaStore } from './areaStores';
import { AreaEffectsWorkspace } from './AreaEffectsWorkspace';
import { toolIdOf, type EffectToolConfig } from './effectToolConfigs';
import { useAreaToolDocument } from './useAreaToolDocument';

export interface RectEffectEngineProps {
  config: EffectToolConfig;
  useStore: AreaStore;
}

/** The screen shared by Hide Content, Save Toner and Add Text, driven by the tool's record. */
export function RectEffectEngine({ config, useStore }: RectEffectEngineProps) {
  const { state } = useAppContext();
  const { openFile, clearTool, localError, clearLocalError } = useAreaToolDocument(config, useStore);
  useToolScreenLayout();
  useEffect(() => {
    window.scrollTo(0, 0);
  }, []);

  if (state.pdfFile && state.pdfDocument) {
    return (
      <AreaEffectsWorkspace
        config={config}
        useStore={useStore}
        document={state.pdfDocument}
        onUploadNew={clearTool}
      />
    );
  }
  return (
    <ToolLandingPage
      toolId={toolIdOf(config)}
      onFileSelect={(file) => void openFile(file)}
      isProcessing={state.isProcessing}
      error={localError}
      onErrorDismiss={clearLocalError}
    />
  );
}
