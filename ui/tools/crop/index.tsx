import { LocalErrorAlert } from '../../app/errors';
import { ToolLandingPage, useOpenDocument, useToolScreenLayout } from '../../app/landing';
import { useAppContext } from '../../app/state';
import { CropWorkspace } from './CropWorkspace';

export default function CropScreen(_props: { toolId: string }) {
  const { state, dispatch } = useAppContext();
  const { openDocument, localError, clearError, retryOpen } = useOpenDocument({ showGlobalError: true });
  useToolScreenLayout();

  if (state.pdfFile && state.pdfDocument) return <CropWorkspace />;
  return (
    <ToolLandingPage
      toolId="crop"
      onFileSelect={openDocument}
      isProcessing={state.isProcessing}
      error={state.error}
      onErrorDismiss={() => dispatch({ type: 'SET_ERROR', payload: null })}
      alerts={<LocalErrorAlert error={localError} onDismiss={clearError} onRetry={retryOpen} />}
    />
  );
}
