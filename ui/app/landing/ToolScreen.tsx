import type { ReactNode } from 'react';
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
  /** What the tool shows once a document is open; the plain document-open panel without it. */
  workspace?: ReactNode;
}

/** A single-document tool: the landing page until a document is open, then its workspace. */
export function ToolScreen({ landingToolId, toolType, workspace }: ToolScreenProps) {
  const { state } = useAppContext();
  const { openDocument, error, clearError } = useOpenDocument();
  useToolScreenLayout();

  if (state.pdfFile && state.pdfDocument) return workspace ?? <DocumentOpenPanel toolType={toolType} />;
  return (
    <ToolLandingPage
      toolId={landingToolId}
      onFileSelect={openDocument}
      isProcessing={state.isProcessing}
      error={error}
      onErrorDismiss={clearError}
    />
  );
}
