import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import type { Dispatch } from 'react';
import { DocumentHandle } from '../../bridge';
import { jsonResponse, stubFetch } from '../../bridge/testing';
import { AppProvider, useAppContext } from './AppContext';
import type { AppAction, OpenedFile } from './appState';
import { useReleaseReplacedHandles } from './useReleaseReplacedHandles';

const file = (fileId: string): OpenedFile => ({ fileId, name: `${fileId}.pdf`, size: 10, lastModified: 1, type: 'application/pdf' });

function open(dispatch: Dispatch<AppAction>, fileId: string, documentId: string) {
  dispatch({ type: 'SET_PDF_FILE', payload: file(fileId) });
  dispatch({ type: 'SET_PDF_DOCUMENT', payload: { document: new DocumentHandle(documentId, 2), totalPages: 2 } });
}

function mount() {
  let dispatch: Dispatch<AppAction> = () => undefined;
  function Probe() {
    dispatch = useAppContext().dispatch;
    useReleaseReplacedHandles();
    return null;
  }
  render(
    <AppProvider>
      <Probe />
    </AppProvider>,
  );
  return (action: (d: Dispatch<AppAction>) => void) => act(() => action(dispatch));
}

const releasedPaths = (calls: { url: string; method: string }[]) =>
  calls.filter((call) => call.method === 'DELETE').map((call) => call.url.replace(/^.*\/api\//, ''));

describe('useReleaseReplacedHandles', () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it('releases the previous file and document when another file is opened or the state is reset', () => {
    const calls = stubFetch(() => jsonResponse(null));
    const perform = mount();
    perform((d) => open(d, 'file-1', 'document-1'));
    expect(releasedPaths(calls)).toEqual([]);

    perform((d) => open(d, 'file-2', 'document-2'));
    expect(releasedPaths(calls)).toEqual(['files/file-1', 'documents/document-1']);

    perform((d) => d({ type: 'RESET_APP' }));
    expect(releasedPaths(calls)).toEqual(['files/file-1', 'documents/document-1', 'files/file-2', 'documents/document-2']);
  });

  it('keeps the handles when one handler resets the state and sets the same file again', () => {
    const calls = stubFetch(() => jsonResponse(null));
    const perform = mount();
    perform((d) => open(d, 'file-1', 'document-1'));
    perform((d) => {
      d({ type: 'RESET_APP' });
      open(d, 'file-1', 'document-1');
    });
    expect(releasedPaths(calls)).toEqual([]);
  });
});
