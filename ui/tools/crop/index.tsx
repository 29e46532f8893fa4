import { ToolLandingPage, useOpenDocument, useToolScreenLayout } from '../../app/landing';
import { useAppContext } from '../../app/state';
import { CropWorkspace } from './CropWorkspace';

export default function CropScreen(_props: { toolId: string }) {
  const { state } = useAppContext();
  const { openDocument, error, errorDetails, clearError } = useOpenDocument();
  useToolScreenLayout();

  if (state.pdfFile && state.pdfDocument) return <CropWorkspace />;
  return (
    <ToolLandingPage
      toolId="crop"
      onFileSelect={openDocument}
      isProcessing={state.isProcessing}
      error={error}
      errorDetails={errorDetails}
      onErrorDismiss={clearError}
    />
  );
}
