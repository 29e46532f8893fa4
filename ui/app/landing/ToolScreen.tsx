import type { ReactNode } from 'react';
import { useAppContext } from '../state';
import { ToolLandingPage, type ToolLandingPageProps } from './ToolLandingPage';
import { useOpenDocument } from './useOpenDocument';
import { useToolScreenLayout } from './useToolScreenLayout';

/** What opening a document offers the landing page: its errors, their dismissal and the retry. */
export type DocumentOpening = ReturnType<typeof useOpenDocument>;

export interface ToolScreenProps {
  /** Identifier the landing content is looked up by ("merge-documents", "straighten", ...). */
  landingToolId: string;
  /** The tool's own screen once a document is open. */
  workspace: ReactNode;
  /** The workspace waits for this too (a tool store that has not taken up the opened file yet). */
  isWorkspaceReady?: boolean;
  /** How the landing page shows a failed opening; by default one message naming the file and the reason. */
  landing?: (opening: DocumentOpening) => Partial<ToolLandingPageProps>;
  /** Laid over the landing page. */
  landingOverlay?: ReactNode;
}

/** A tool route: the landing page until a document is open, then the tool's workspace. */
export function ToolScreen({ landingToolId, workspace, isWorkspaceReady = true, landing, landingOverlay }: ToolScreenProps) {
  const { state } = useAppContext();
  const opening = useOpenDocument();
  useToolScreenLayout();

  if (state.pdfFile && state.pdfDocument && isWorkspaceReady) return workspace;
  return (
    <>
      <ToolLandingPage
        toolId={landingToolId}
        onFileSelect={opening.openDocument}
        isProcessing={state.isProcessing}
        error={opening.error}
        onErrorDismiss={opening.clearError}
        {...landing?.(opening)}
      />
      {landingOverlay}
    </>
  );
}
