import { ToolLandingPage, useOpenDocument, useToolScreenLayout } from '../../app/landing';
import { useAppContext } from '../../app/state';
import { SignWorkspace } from './SignWorkspace';

export default function SignScreen(_props: { toolId: string }) {
  const { state } = useAppContext();
  const { openDocument, error, errorDetails, clearError } = useOpenDocument();
  useToolScreenLayout();

  if (state.pdfFile && state.pdfDocument) return <SignWorkspace />;
  return (
    <ToolLandingPage
      toolId="sign"
      onFileSelect={openDocument}
      isProcessing={state.isProcessing}
      error={error}
      errorDetails={errorDetails}
      onErrorDismiss={clearError}
    />
  );
}
