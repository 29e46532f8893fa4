import { useCallback, useEffect, useState } from 'react';
import { files, isCancellation } from '../../bridge';
import { loadAskingPassword } from '../../app/files/loadAskingPassword';
import { loadFailureMessage } from '../../app/files/loadFailure';
import { pdfService } from '../../render/pdfService';
import { fileKey, useAppContext, type OpenedFile } from '../../app/state';
import type { AreaStore } from './areaStores';
import { toolDefaults, type EffectToolConfig } from './effectToolConfigs';

/**
 * The area tool's document: opening a file from the landing page, taking over a file that
 * arrives from another tool, and starting over with "Upload New". The store follows the opened
 * file: a different file starts a fresh session with the tool's defaults, the same file keeps
 * its areas.
 */
export function useAreaToolDocument(config: EffectToolConfig, store: AreaStore) {
  const { state, dispatch } = useAppContext();
  const [localError, setLocalError] = useState<string | null>(null);

  // Entering the screen gives the store the tool's method and mode; the method also goes into
  // every area already drawn, so areas kept for the same file show this tool's effect.
  useEffect(() => {
    const defaults = toolDefaults(config);
    store.getState().setEffectMethod(defaults.effectMethod);
    store.getState().setApplicationMode(defaults.applicationMode);
  }, [config, store]);

  useEffect(() => {
    if (state.pdfFile) store.getState().initializeSession(fileKey(state.pdfFile), toolDefaults(config));
  }, [state.pdfFile, config, store]);

  const openFile = useCallback(
    async (file: OpenedFile) => {
      dispatch({ type: 'SET_ERROR', payload: null });
      dispatch({ type: 'SET_PROCESSING', payload: true });
      store.getState().initializeSession(fileKey(file), toolDefaults(config));
      setLocalError(null);
      try {
        const document = await loadAskingPassword(file);
        dispatch({ type: 'SET_PDF_FILE', payload: file });
        dispatch({ type: 'SET_PDF_DOCUMENT', payload: { document, totalPages: pdfService.getPageCount(document) } });
      } catch (failure) {
        // The state never took the file, so nothing else will free the engine's copy.
        files.release(file.fileId).catch(() => undefined);
        if (isCancellation(failure)) return;
        setLocalError(loadFailureMessage(file.name, failure));
      } finally {
        dispatch({ type: 'SET_PROCESSING', payload: false });
      }
    },
    [config, dispatch, store],
  );

  /** What "Upload New" clears besides the opened document: the areas and the last failure. */
  const clearTool = useCallback(() => {
    store.getState().reset(toolDefaults(config));
    setLocalError(null);
  }, [config, store]);

  return { openFile, clearTool, localError, clearLocalError: () => setLocalError(null) };
}
