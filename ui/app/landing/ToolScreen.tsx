import { useAppContext } from '../state';
import { DocumentOpenPanel } from './DocumentOpenPanel';
import { ToolLandingPage } from './ToolLandingPage';
import { useOpenDocument } from './useOpenDocument';
import { useToolScreenLayout } from './useToolScreenLayout';

export interface ToolScreenProps {
  /** Identifier the landing content is looked up by ("merge-documents", "straighten", ...). */
  landingToolId: string;
  /** Identifier of the tool in downloads and the workflow ("merge", "deskew", ...). */
  toolType: string;
}

/**
 * A tool route until its own screen is built: the landing page until a document is open, then
 * the plain document-open panel.
 */
export function ToolScreen({ landingToolId, toolType }: ToolScreenProps) {
  const { state } = useAppContext();
  const { openDocument, error, errorDetails, clearError } = useOpenDocument();
  useToolScreenLayout();

  if (state.pdfFile && state.pdfDocument) return <DocumentOpenPanel toolType={toolType} />;
  return (
    <ToolLandingPage
      toolId={landingToolId}
      onFileSelect={openDocument}
      isProcessing={state.isProcessing}
      error={error}
      errorDetails={errorDetails}
      onErrorDismiss={clearError}
    />
  );
}
