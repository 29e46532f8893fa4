import { useCallback } from 'react';
import { useNavigate } from 'react-router-dom';
import { getToolById } from '../catalogue';
import { useAppContext } from '../state';

/**
 * Goes to another tool from the header. An open document comes along: the state is reset and
 * refilled with the same file, document and chain within one handler, so the per-tool stores,
 * which are reset only when the opened file changes, keep their settings.
 */
export function useToolSwitch(): (toolId: string) => void {
  const { state, dispatch } = useAppContext();
  const navigate = useNavigate();

  return useCallback(
    (toolId: string) => {
      const tool = getToolById(toolId);
      if (!tool) return;
      const { pdfFile, pdfDocument, totalPages, workflowMetadata } = state;
      if (pdfFile && pdfDocument) {
        dispatch({ type: 'RESET_APP' });
        dispatch({ type: 'SET_PDF_FILE', payload: pdfFile });
        dispatch({ type: 'SET_PDF_DOCUMENT', payload: { document: pdfDocument, totalPages } });
        // Setting the file starts a new chain, so the chain so far is put back.
        if (workflowMetadata) dispatch({ type: 'SET_WORKFLOW_METADATA', payload: workflowMetadata });
      }
      navigate(tool.route);
    },
    [state, dispatch, navigate],
  );
}
