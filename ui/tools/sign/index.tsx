import { ToolLandingPage, useOpenDocument, useToolScreenLayout } from '../../app/landing';
import { useAppContext } from '../../app/state';
import { SignWorkspace } from './SignWorkspace';

export default function SignScreen(_props: { toolId: string }) {
  const { state } = useAppContext();
  const { openDocument, loadError, clearError } = useOpenDocument();
  useToolScreenLayout();

  if (state.pdfFile && state.pdfDocument) return <SignWorkspace />;
  return (
    <ToolLandingPage
      toolId="sign"
      onFileSelect={openDocument}
      isProcessing={state.isProcessing}
      error={loadError}
      onErrorDismiss={clearError}
    />
  );
}
