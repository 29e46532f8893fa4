import type { ProcessingOperation } from '../download';
import { appendWorkflowStep, type AppAction, type OpenedFile, type PdfDocumentHandle, type WorkflowMetadata } from '../state';
import { chainedFileName } from './chainedFileName';

export interface ChainStep {
  currentToolId: string;
  requiresFlattening: boolean;
  operation: ProcessingOperation;
  openedFile: OpenedFile | null;
  workflowMetadata: WorkflowMetadata | null;
}

/** What the chain needs from the engine and the application state. */
export interface ChainServices {
  /** Makes a new opened file of these bytes under this name. */
  createFile: (bytes: Uint8Array, name: string) => Promise<OpenedFile>;
  loadPDF: (file: OpenedFile) => Promise<PdfDocumentHandle>;
  dispatch: (action: AppAction) => void;
}

/**
 * Applies the current tool and makes its result the opened document, recording the step in the
 * chain. Nothing in the state changes unless the whole result could be produced and parsed.
 */
export async function applyAndProceed(step: ChainStep, services: ChainServices): Promise<void> {
  const bytes = await step.operation(false, {});
  const file = await services.createFile(bytes, chainedFileName(step.openedFile?.name, step.currentToolId));
  const document = await services.loadPDF(file);

  services.dispatch({ type: 'RESET_APP' });
  services.dispatch({ type: 'SET_PDF_FILE', payload: file });
  services.dispatch({ type: 'SET_PDF_DOCUMENT', payload: { document, totalPages: document.pageCount } });
  services.dispatch({
    type: 'SET_WORKFLOW_METADATA',
    payload: appendWorkflowStep(
      step.workflowMetadata,
      step.currentToolId,
      step.requiresFlattening,
      step.openedFile?.name ?? file.name,
    ),
  });
}
