import type { DocumentHandle, FileRecord } from '../../bridge';

/** The opened file as the engine holds it: the bytes stay behind `fileId`. */
export type OpenedFile = FileRecord;

/** The parsed document of the opened file, held by the engine. */
export type PdfDocumentHandle = DocumentHandle;

export interface WorkflowStep {
  toolId: string;
  requiresFlattening: boolean;
  timestamp: number;
}

export interface WorkflowMetadata {
  tools: WorkflowStep[];
  originalFilename: string;
}

export interface AppState {
  pdfFile: OpenedFile | null;
  pdfDocument: PdfDocumentHandle | null;
  currentPage: number;
  totalPages: number;
  isProcessing: boolean;
  error: string | null;
  workflowMetadata: WorkflowMetadata | null;
  showConsentModal: boolean;
}

export type AppAction =
  | { type: 'SET_PDF_FILE'; payload: OpenedFile | null }
  | { type: 'SET_PDF_DOCUMENT'; payload: { document: PdfDocumentHandle | null; totalPages: number } }
  | { type: 'SET_CURRENT_PAGE'; payload: number }
  | { type: 'SET_PROCESSING'; payload: boolean }
  | { type: 'SET_ERROR'; payload: string | null }
  | { type: 'SET_SHOW_CONSENT_MODAL'; payload: boolean }
  | { type: 'SET_WORKFLOW_METADATA'; payload: WorkflowMetadata | null }
  | { type: 'RESET_APP' };

export const initialAppState: AppState = {
  pdfFile: null,
  pdfDocument: null,
  currentPage: 1,
  totalPages: 0,
  isProcessing: false,
  error: null,
  workflowMetadata: null,
  showConsentModal: false,
};

export function appReducer(state: AppState, action: AppAction): AppState {
  switch (action.type) {
    case 'SET_PDF_FILE':
      // A newly opened file starts a new chain; clearing it (none) keeps the chain.
      return action.payload
        ? { ...state, pdfFile: action.payload, workflowMetadata: null }
        : { ...state, pdfFile: null };
    case 'SET_PDF_DOCUMENT':
      return {
        ...state,
        pdfDocument: action.payload.document,
        totalPages: action.payload.totalPages,
        currentPage: action.payload.document ? 1 : state.currentPage,
      };
    case 'SET_CURRENT_PAGE':
      return { ...state, currentPage: action.payload };
    case 'SET_PROCESSING':
      return { ...state, isProcessing: action.payload };
    case 'SET_ERROR':
      return { ...state, error: action.payload };
    case 'SET_SHOW_CONSENT_MODAL':
      return { ...state, showConsentModal: action.payload };
    case 'SET_WORKFLOW_METADATA':
      return { ...state, workflowMetadata: action.payload };
    case 'RESET_APP':
      // The chain survives a reset so that "Apply & Proceed" can refill the state after it.
      return { ...initialAppState, workflowMetadata: state.workflowMetadata };
    default:
      return state;
  }
}
