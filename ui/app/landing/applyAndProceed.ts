import { resultSize, type ProcessingOperation, type SaveSource } from '../download';
import { PDF_MIME_TYPE } from '../files';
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
  /** Frees an engine file the chain made but could not hand on. */
  releaseFile: (fileId: string) => void;
  dispatch: (action: AppAction) => void;
}

/**
 * The result as the next opened file. A file the engine already holds is taken over as it is,
 * so its bytes never travel through the page; only bytes are handed to the engine.
 */
async function resultAsFile(result: SaveSource, name: string, services: ChainServices): Promise<OpenedFile> {
  if (result instanceof Uint8Array) return services.createFile(result, name);
  return { fileId: result.fileId, name, size: resultSize(result) ?? 0, lastModified: Date.now(), type: PDF_MIME_TYPE };
}

/**
 * Applies the current tool and makes its result the opened document, recording the step in the
 * chain. Nothing in the state changes unless the whole result could be produced and parsed.
 */
export async function applyAndProceed(step: ChainStep, services: ChainServices): Promise<void> {
  const result = await step.operation(false, {});
  const file = await resultAsFile(result, chainedFileName(step.openedFile?.name, step.currentToolId), services);
  let document: PdfDocumentHandle;
  try {
    document = await services.loadPDF(file);
  } catch (failure) {
    services.releaseFile(file.fileId);
    throw failure;
  }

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
