import { useState, type ReactNode } from 'react';
import { DiscardWorkDialog } from '../dialogs/DiscardWorkDialog';
import { DownloadOptionsDialog, suggestedFileName, type DownloadOptionsDialogProps } from '../download';
import { ToolChainSelection, ToolHeaderActions, type ToolHeaderActionsProps } from '../landing';
import { wasUnlocked } from '../files/loadAskingPassword';
import { appendWorkflowStep } from '../state';
import { PDFViewer, type PDFViewerProps, type ToolInfo } from '../../render/viewer';
import type { ToolWorkspace } from './useToolWorkspace';

/** The header's parts a tool may set: its own buttons and labels. */
type HeaderExtras = Pick<
  ToolHeaderActionsProps,
  'leadingActions' | 'middleActions' | 'applyLabel' | 'downloadLabel' | 'showProgress'
>;

export interface ToolWorkspaceFrameProps {
  workspace: ToolWorkspace;
  toolInfo: ToolInfo;
  /**
   * The viewer as the tool shows its pages: everything but the header and the tool's title. The
   * opened document, its proxy and its page count are filled in unless the tool sets them.
   */
  viewer: Omit<PDFViewerProps, 'headerActions' | 'toolInfo' | 'pageCount'> & { pageCount?: number };
  header?: HeaderExtras;
  /** What "Upload New" clears besides the opened document. */
  onUploadNew?: () => void;
  /** The work "Upload New" would throw away ("2 drawn areas"), asked about first; none: no question. */
  unsavedWork?: string | null;
  /** Replaces opening the download dialog (a check first). */
  onDownload?: () => void;
  /** The download dialog's settings where this tool's differ from the rest. */
  download?: Partial<DownloadOptionsDialogProps>;
  /** Between the viewer and the dialogs: alerts, overlays, the tool's own dialogs. */
  overlays?: ReactNode;
  /** After the dialogs: batch and configuration dialogs. */
  children?: ReactNode;
}

/**
 * A document tool's screen once a document is open: the viewer with "Upload New", "Apply &
 * Proceed" and "Download" in its header and the tool's title over its panel, the download
 * dialog, and the choice of the next tool. The tool brings its pages, its panel and its extras.
 */
export function ToolWorkspaceFrame({
  workspace,
  toolInfo,
  viewer,
  header,
  onUploadNew,
  unsavedWork,
  onDownload,
  download,
  overlays,
  children,
}: ToolWorkspaceFrameProps) {
  const { toolId, state, dispatch, chain } = workspace;
  const fileName = state.pdfFile?.name;

  const [isAskingToDiscard, setIsAskingToDiscard] = useState(false);
  const discardAndUploadNew = () => {
    setIsAskingToDiscard(false);
    dispatch({ type: 'RESET_APP' });
    onUploadNew?.();
  };
  const uploadNew = () => (unsavedWork ? setIsAskingToDiscard(true) : discardAndUploadNew());

  return (
    <>
      <PDFViewer
        inputDocument={state.pdfDocument}
        pdfProxy={workspace.proxy}
        pageCount={state.totalPages}
        {...viewer}
        headerActions={
          <ToolHeaderActions
            {...header}
            onUploadNew={uploadNew}
            onApply={chain.handleApplyAndProceed}
            onDownload={onDownload ?? workspace.download.open}
            isProcessing={workspace.busy}
            processingProgress={workspace.progress}
          />
        }
        toolInfo={toolInfo}
      />

      {overlays}

      <DownloadOptionsDialog
        isOpen={workspace.download.isOpen}
        onClose={workspace.download.close}
        onDownload={() => undefined}
        isProcessing={workspace.isProcessing}
        processingProgress={workspace.progress}
        toolType={toolId}
        suggestedFileName={suggestedFileName(toolId, fileName)}
        processOperation={workspace.processOperation}
        workflowMetadata={appendWorkflowStep(state.workflowMetadata, toolId, false, fileName ?? 'document.pdf')}
        savedWithoutPassword={wasUnlocked(state.pdfFile)}
        {...download}
      />

      <ToolChainSelection chain={chain} currentToolId={toolId} />

      <DiscardWorkDialog
        isOpen={isAskingToDiscard}
        work={unsavedWork ?? ''}
        onDiscard={discardAndUploadNew}
        onKeep={() => setIsAskingToDiscard(false)}
      />

      {children}
    </>
  );
}
