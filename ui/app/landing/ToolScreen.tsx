import type { ReactNode } from 'react';
import { useAppContext } from '../state';
import { ToolLandingPage } from './ToolLandingPage';
import { useOpenDocument } from './useOpenDocument';
import { useToolScreenLayout } from './useToolScreenLayout';

export interface ToolScreenProps {
  /** Identifier the landing content is looked up by ("merge-documents", "straighten", ...). */
  landingToolId: string;
  /** The tool's own screen once a document is open. */
  workspace: ReactNode;
}

/** A tool route: the landing page until a document is open, then the tool's workspace. */
export function ToolScreen({ landingToolId, workspace }: ToolScreenProps) {
  const { state } = useAppContext();
  const { openDocument, error, errorDetails, clearError } = useOpenDocument();
  useToolScreenLayout();

  if (state.pdfFile && state.pdfDocument) return workspace;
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
