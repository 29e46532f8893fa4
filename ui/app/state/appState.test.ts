import { DocumentHandle } from '../../bridge';
import { describe, expect, it, vi } from 'vitest';
import { appReducer, initialAppState, type AppAction, type AppState, type OpenedFile, type WorkflowMetadata } from './appState';
import { appendWorkflowStep, workflowRequiresFlattening } from './workflow';

const fileA: OpenedFile = { fileId: 'f1', name: 'a.pdf', size: 10, lastModified: 1, type: 'application/pdf' };
const fileB: OpenedFile = { fileId: 'f2', name: 'b.pdf', size: 20, lastModified: 2, type: 'application/pdf' };
const chain: WorkflowMetadata = {
  tools: [{ toolId: 'hide', requiresFlattening: true, timestamp: 5 }],
  originalFilename: 'a.pdf',
};
const busy: AppState = {
  pdfFile: fileA,
  pdfDocument: new DocumentHandle('d1', 4),
  currentPage: 3,
  totalPages: 4,
  isProcessing: true,
  error: 'boom',
  workflowMetadata: chain,
  showConsentModal: true,
};
const run = (state: AppState, ...actions: AppAction[]) => actions.reduce(appReducer, state);

describe('appReducer', () => {
  it.each<[string, AppAction, Partial<AppState>]>([
    ['SET_PDF_FILE with a file clears the chain', { type: 'SET_PDF_FILE', payload: fileB }, { pdfFile: fileB, workflowMetadata: null }],
    ['SET_PDF_FILE with none keeps the chain', { type: 'SET_PDF_FILE', payload: null }, { pdfFile: null, workflowMetadata: chain }],
    [
      'SET_PDF_DOCUMENT with a document goes to page 1',
      { type: 'SET_PDF_DOCUMENT', payload: { document: new DocumentHandle('d2', 7), totalPages: 7 } },
      { pdfDocument: new DocumentHandle('d2', 7), totalPages: 7, currentPage: 1 },
    ],
    [
      'SET_PDF_DOCUMENT without a document keeps the page',
      { type: 'SET_PDF_DOCUMENT', payload: { document: null, totalPages: 0 } },
      { pdfDocument: null, totalPages: 0, currentPage: 3 },
    ],
    ['SET_CURRENT_PAGE', { type: 'SET_CURRENT_PAGE', payload: 2 }, { currentPage: 2 }],
    ['SET_PROCESSING', { type: 'SET_PROCESSING', payload: false }, { isProcessing: false }],
    ['SET_ERROR', { type: 'SET_ERROR', payload: null }, { error: null }],
    ['SET_SHOW_CONSENT_MODAL', { type: 'SET_SHOW_CONSENT_MODAL', payload: false }, { showConsentModal: false }],
    ['SET_WORKFLOW_METADATA', { type: 'SET_WORKFLOW_METADATA', payload: null }, { workflowMetadata: null }],
    ['RESET_APP keeps only the chain', { type: 'RESET_APP' }, { ...initialAppState, workflowMetadata: chain }],
  ])('%s', (_name, action, expected) => {
    const before = structuredClone(busy);
    const after = appReducer(busy, action);
    expect(after).toEqual({ ...busy, ...expected });
    expect(after).not.toBe(busy);
    expect(busy).toEqual(before);
  });

  it('leaves the state as it is for an unknown action', () => {
    expect(appReducer(busy, { type: 'NO_SUCH_ACTION' } as unknown as AppAction)).toBe(busy);
  });

  it('clears a chain by opening a file, keeps it through a reset, and takes it back later', () => {
    const opened = run(busy, { type: 'SET_PDF_FILE', payload: fileB });
    expect(opened.workflowMetadata).toBeNull();
    const chained = run(
      opened,
      { type: 'RESET_APP' },
      { type: 'SET_PDF_FILE', payload: fileA },
      { type: 'SET_WORKFLOW_METADATA', payload: chain },
    );
    expect(chained.workflowMetadata).toBe(chain);
    expect(run(chained, { type: 'RESET_APP' }).workflowMetadata).toBe(chain);
  });
});

describe('workflow helpers', () => {
  it('starts a chain with the current file name and keeps it on later steps', () => {
    const first = appendWorkflowStep(null, 'crop', false, 'a.pdf');
    expect(first.originalFilename).toBe('a.pdf');
    expect(first.tools).toEqual([{ toolId: 'crop', requiresFlattening: false, timestamp: expect.any(Number) }]);

    const second = appendWorkflowStep(first, 'hide', true, 'a_crop.pdf');
    expect(second.originalFilename).toBe('a.pdf');
    expect(second.tools.map((step) => step.toolId)).toEqual(['crop', 'hide']);
    expect(first.tools).toHaveLength(1);
  });

  it('stamps the step with the current time', () => {
    vi.useFakeTimers({ now: 1_700_000_000_000 });
    try {
      expect(appendWorkflowStep(null, 'crop', false, 'a.pdf').tools[0].timestamp).toBe(1_700_000_000_000);
    } finally {
      vi.useRealTimers();
    }
  });

  it.each<[string, WorkflowMetadata | null, boolean]>([
    ['no record', null, false],
    ['no flattening step', appendWorkflowStep(null, 'crop', false, 'a.pdf'), false],
    ['one flattening step among others', appendWorkflowStep(appendWorkflowStep(null, 'hide', true, 'a.pdf'), 'crop', false, 'x'), true],
  ])('requires flattening with %s', (_name, metadata, expected) => {
    expect(workflowRequiresFlattening(metadata)).toBe(expected);
  });
});
