import { useCallback, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { dialogs, files } from '../../bridge';
import { pdfService } from '../../render/pdfService';
import { getToolById } from '../catalogue';
import type { ProcessingOperation } from '../download';
import { useAppContext } from '../state';
import { applyAndProceed } from './applyAndProceed';

export interface ApplyAndProceedOptions {
  currentToolId: string;
  processOperation: ProcessingOperation;
  /** Marks the step so that later downloads in the chain are flattened. */
  requiresFlattening?: boolean;
}

const CHAIN_FAILURE_MESSAGE = 'Failed to process PDF. Please try again.';

function createPdfFile(bytes: Uint8Array, name: string) {
  return files.upload(new Blob([bytes as BlobPart], { type: 'application/pdf' }), name);
}

/** "Apply & Proceed": pick the next tool, then continue there with this tool's result. */
export function useApplyAndProceed({ currentToolId, processOperation, requiresFlattening = false }: ApplyAndProceedOptions) {
  const { state, dispatch } = useAppContext();
  const navigate = useNavigate();
  const [isApplying, setIsApplying] = useState(false);
  const [isToolSelectionOpen, setIsToolSelectionOpen] = useState(false);

  const handleApplyAndProceed = useCallback(() => setIsToolSelectionOpen(true), []);
  const handleCancelSelection = useCallback(() => setIsToolSelectionOpen(false), []);

  const handleToolSelected = useCallback(
    async (nextToolId: string) => {
      setIsToolSelectionOpen(false);
      setIsApplying(true);
      try {
        const nextTool = getToolById(nextToolId);
        if (!nextTool) throw new Error(`Unknown tool: ${nextToolId}`);
        await applyAndProceed(
          {
            currentToolId,
            requiresFlattening,
            operation: processOperation,
            openedFile: state.pdfFile,
            workflowMetadata: state.workflowMetadata,
          },
          {
            createFile: createPdfFile,
            loadPDF: (file) => pdfService.loadPDF(file),
            releaseFile: (fileId) => void files.release(fileId).catch(() => undefined),
            dispatch,
          },
        );
        navigate(nextTool.route);
      } catch {
        await dialogs.message(CHAIN_FAILURE_MESSAGE).catch(() => undefined);
      } finally {
        setIsApplying(false);
      }
    },
    [currentToolId, requiresFlattening, processOperation, state.pdfFile, state.workflowMetadata, dispatch, navigate],
  );

  return { isApplying, isToolSelectionOpen, handleApplyAndProceed, handleToolSelected, handleCancelSelection };
}
