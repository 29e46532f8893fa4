import { DocumentHandle } from '../../bridge';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { useEffect, type Dispatch } from 'react';
import { AppProvider, useAppContext } from './AppContext';
import type { AppAction, OpenedFile, PdfDocumentHandle } from './appState';
import { fileKey } from './fileKey';
import { useAddTextStore, useHideContentStore, useSaveTonerStore } from './toolStores/areaSettingsStore';
import { useCropSettingsStore } from './toolStores/cropSettingsStore';
import { usePageOrderStore } from './toolStores/pageOrderStore';
import { useSignatureStore } from './toolStores/signatureStore';
import { useSplitPointStore } from './toolStores/splitPointStore';
import { useResetToolStoresOnFileChange } from './useResetToolStoresOnFileChange';
import { resetAllToolStores } from './resetAllToolStores';

const fileA: OpenedFile = { fileId: 'f1', name: 'a.pdf', size: 10, lastModified: 1, type: 'application/pdf' };
const fileB: OpenedFile = { fileId: 'f2', name: 'b.pdf', size: 10, lastModified: 1, type: 'application/pdf' };
const documentA: PdfDocumentHandle = new DocumentHandle('d1', 3);
const area = {
  id: 'blur-1', page: 0, x: 1, y: 1, width: 5, height: 5, method: 'blur' as const, radius: 4, showBorder: true,
  factor: 0.9, balance: 0.5, drawOutline: true, retainColors: false, text: 'Enter text', fontSize: 24, clearBackground: true,
};

function fillStores() {
  useCropSettingsStore.setState({ cropMode: 'individual', individualBounds: { 0: { left: 1, top: 2, right: 3, bottom: 4 } } });
  usePageOrderStore.setState({ pageOrder: [2, 1, 0], currentFileId: 'k' });
  useSignatureStore.setState({
    signatures: [{ id: 's', page: 0, x: 0, y: 0, width: 10, height: 5 }],
    signatureSettings: { path: 'M 0.000 0.000 L 1.000 1.000', aspectRatio: 3, color: '#0000FF' },
  });
  useSplitPointStore.setState({ splitPoints: [2] });
  for (const store of [useHideContentStore, useSaveTonerStore, useAddTextStore]) {
    store.setState({ rectEffectAreas: [area], selectedAreaId: area.id, effectMethod: 'blur', currentFileId: 'k' });
  }
}

function expectStoresFilled(filled: boolean) {
  expect(useSplitPointStore.getState().splitPoints).toEqual(filled ? [2] : []);
  expect(usePageOrderStore.getState().pageOrder).toEqual(filled ? [2, 1, 0] : []);
  expect(useSignatureStore.getState().signatures).toHaveLength(filled ? 1 : 0);
  expect(useCropSettingsStore.getState().cropMode).toBe(filled ? 'individual' : 'all');
  for (const store of [useHideContentStore, useSaveTonerStore, useAddTextStore]) {
    expect(store.getState().rectEffectAreas).toHaveLength(filled ? 1 : 0);
  }
  // The drawn signature is the user's, not the document's.
  expect(useSignatureStore.getState().signatureSettings.path).toBe('M 0.000 0.000 L 1.000 1.000');
}

function mountApp() {
  let dispatch!: Dispatch<AppAction>;
  function Frame() {
    useResetToolStoresOnFileChange();
    dispatch = useAppContext().dispatch;
    return null;
  }
  render(
    <AppProvider>
      <Frame />
    </AppProvider>,
  );
  return (...actions: AppAction[]) => act(() => actions.forEach((action) => dispatch(action)));
}

afterEach(cleanup);
beforeEach(() => {
  resetAllToolStores();
  useSignatureStore.setState({ signatureSettings: { path: null, aspectRatio: 2, color: '#000000' } });
});

describe('reset of the per-tool stores on a file change', () => {
  it('resets all stores when another file is opened, and when the file is closed', () => {
    const dispatch = mountApp();
    dispatch({ type: 'SET_PDF_FILE', payload: fileA });
    fillStores();
    dispatch({ type: 'SET_PDF_FILE', payload: fileB });
    expectStoresFilled(false);

    fillStores();
    dispatch({ type: 'RESET_APP' });
    expectStoresFilled(false);
  });

  it('keeps the stores across a tool switch that resets and refills the state in one handler', () => {
    const dispatch = mountApp();
    dispatch({ type: 'SET_PDF_FILE', payload: fileA }, { type: 'SET_PDF_DOCUMENT', payload: { document: documentA, totalPages: 3 } });
    fillStores();
    dispatch(
      { type: 'RESET_APP' },
      { type: 'SET_PDF_FILE', payload: { ...fileA } },
      { type: 'SET_PDF_DOCUMENT', payload: { document: documentA, totalPages: 3 } },
    );
    expectStoresFilled(true);
  });

  it('resets before the screens start their session for the new file', () => {
    let dispatch!: Dispatch<AppAction>;
    function ToolScreen() {
      const { state } = useAppContext();
      useEffect(() => {
        if (state.pdfFile) useHideContentStore.setState({ currentFileId: fileKey(state.pdfFile) });
      }, [state.pdfFile]);
      return null;
    }
    function Frame() {
      useResetToolStoresOnFileChange();
      dispatch = useAppContext().dispatch;
      return <ToolScreen />;
    }
    render(
      <AppProvider>
        <Frame />
      </AppProvider>,
    );
    act(() => dispatch({ type: 'SET_PDF_FILE', payload: fileB }));
    expect(useHideContentStore.getState().currentFileId).toBe('b.pdf-10-1');
  });
});

describe('useAppContext', () => {
  it('fails outside the provider', () => {
    function Orphan() {
      useAppContext();
      return null;
    }
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Orphan />)).toThrow('useAppContext must be used within an AppProvider');
  });
});
