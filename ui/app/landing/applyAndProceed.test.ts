import { describe, expect, it, vi } from 'vitest';
import { DocumentHandle } from '../../bridge';
import { appReducer, initialAppState, type AppAction, type AppState, type OpenedFile } from '../state';
import { applyAndProceed, type ChainServices } from './applyAndProceed';

const openedFile: OpenedFile = { fileId: 'f1', name: 'Report.PDF', size: 10, lastModified: 1, type: 'application/pdf' };

function startState(): AppState {
  return {
    ...initialAppState,
    pdfFile: openedFile,
    pdfDocument: new DocumentHandle('d1', 5),
    totalPages: 5,
    currentPage: 4,
    workflowMetadata: {
      tools: [{ toolId: 'hide', requiresFlattening: true, timestamp: 1 }],
      originalFilename: 'first.pdf',
    },
  };
}

function chainHarness(overrides: Partial<ChainServices> = {}) {
  let state = startState();
  const created: { name: string; bytes: Uint8Array }[] = [];
  const released: string[] = [];
  const services: ChainServices = {
    createFile: async (bytes, name) => {
      created.push({ name, bytes });
      return { fileId: 'f2', name, size: bytes.length, lastModified: 2, type: 'application/pdf' };
    },
    loadPDF: async () => new DocumentHandle('d2', 3),
    releaseFile: (fileId) => released.push(fileId),
    dispatch: (action: AppAction) => {
      state = appReducer(state, action);
    },
    ...overrides,
  };
  return { services, created, released, state: () => state };
}

describe('applyAndProceed', () => {
  it('makes the unflattened result the opened document and appends the step to the chain', async () => {
    const harness = chainHarness();
    const result = new Uint8Array([37, 80, 68, 70]);
    const operation = vi.fn(async () => result);

    await applyAndProceed(
      { currentToolId: 'crop', requiresFlattening: false, operation, openedFile, workflowMetadata: startState().workflowMetadata },
      harness.services,
    );

    expect(operation).toHaveBeenCalledWith(false, {});
    expect(harness.created).toEqual([{ name: 'Report.PDF_crop.pdf', bytes: result }]);
    const state = harness.state();
    expect(state.pdfFile?.name).toBe('Report.PDF_crop.pdf');
    expect(state.pdfDocument).toMatchObject({ documentId: 'd2', pageCount: 3 });
    expect(state.totalPages).toBe(3);
    expect(state.currentPage).toBe(1);
    expect(state.workflowMetadata?.originalFilename).toBe('first.pdf');
    expect(state.workflowMetadata?.tools.map(({ toolId, requiresFlattening }) => [toolId, requiresFlattening])).toEqual([
      ['hide', true],
      ['crop', false],
    ]);
  });

  it('starts a chain named after the opened file when there is none', async () => {
    const harness = chainHarness();
    await applyAndProceed(
      { currentToolId: 'hide', requiresFlattening: true, operation: async () => new Uint8Array([1]), openedFile, workflowMetadata: null },
      harness.services,
    );
    expect(harness.state().workflowMetadata).toMatchObject({
      originalFilename: 'Report.PDF',
      tools: [{ toolId: 'hide', requiresFlattening: true }],
    });
  });

  it('takes over a file the engine produced without handing bytes to it again', async () => {
    const harness = chainHarness();
    await applyAndProceed(
      {
        currentToolId: 'hide',
        requiresFlattening: true,
        operation: async () => ({ fileId: 'f9', name: 'result.pdf', size: 1234 }),
        openedFile: { ...openedFile, name: 'scan.pdf' },
        workflowMetadata: null,
      },
      harness.services,
    );
    expect(harness.created).toEqual([]);
    expect(harness.state().pdfFile).toMatchObject({ fileId: 'f9', name: 'scan_hide.pdf', size: 1234, type: 'application/pdf' });
    expect(harness.released).toEqual([]);
  });

  const fails = () => Promise.reject(new Error('Failed to process: boom'));
  it.each([
    ['the operation', fails, async () => new DocumentHandle('d2', 3), []],
    ['parsing the uploaded result', async () => new Uint8Array([1]), fails, ['f2']],
    ['parsing the engine result', async () => ({ fileId: 'f9' }), fails, ['f9']],
  ])('leaves the state untouched and frees the result when %s fails', async (_case, operation, loadPDF, released) => {
    const harness = chainHarness({ loadPDF });
    const before = harness.state();
    await expect(
      applyAndProceed({ currentToolId: 'crop', requiresFlattening: false, operation, openedFile, workflowMetadata: null }, harness.services),
    ).rejects.toThrow('boom');
    expect(harness.state()).toBe(before);
    expect(harness.released).toEqual(released);
  });
});
