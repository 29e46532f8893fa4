import { useCallback, useRef, useState } from 'react';
import type { ProcessingOperation, ProcessingOptions, SaveSource } from '../download';
import { useApplyAndProceed } from '../landing';
import { useAppContext, type AppState } from '../state';
import { usePdfProxy } from '../../render/documents';

/** One run of a tool's processing: what the download dialog or the chain asked for. */
export interface ProductionRun {
  /** The application state as last rendered: the opened file and document. */
  state: AppState;
  flatten: boolean;
  options: ProcessingOptions;
  /** Reports the run's progress, 0 to 100. */
  onProgress: (progress: number) => void;
}

/** Makes a tool's result. */
export type ProduceResult = (run: ProductionRun) => Promise<SaveSource>;

/** A busy flag of the tool's own (Delete's), raised while a run goes on. */
export interface OwnBusyFlag {
  value: boolean;
  set: (busy: boolean) => void;
}

export interface ToolWorkspaceOptions {
  /** The identifier passed on as the current tool: downloads, suggested names, the workflow, chaining. */
  toolId: string;
  produce: ProduceResult;
  /**
   * What a run raises: the application's processing flag (the default), nothing (the run shows
   * only its progress), or the tool's own flag. Progress goes back to 0 when a run that raises a
   * flag ends; without one it stays until the download dialog closes.
   */
  busyFlag?: 'app' | 'none' | OwnBusyFlag;
  /** How "Apply & Proceed" gets its result from the download's operation; by default that operation without flattening. */
  applyOperation?: (processOperation: ProcessingOperation) => ProcessingOperation;
  /** Marks the step so that later downloads in the chain are flattened. */
  requiresFlattening?: boolean;
  /** Opens a rasteriser proxy of the document for the pages (Combine draws its sheets without one). */
  opensProxy?: boolean;
}

const withoutFlattening = (processOperation: ProcessingOperation): ProcessingOperation => (_flatten, options) =>
  processOperation(false, options);

/**
 * What every document tool's workspace holds: the opened document and its rasteriser proxy, the
 * progress of a run, the download dialog's state and "Apply & Proceed".
 */
export function useToolWorkspace({
  toolId,
  produce,
  busyFlag = 'app',
  applyOperation = withoutFlattening,
  requiresFlattening = false,
  opensProxy = true,
}: ToolWorkspaceOptions) {
  const { state, dispatch } = useAppContext();
  const { proxy, loading: isProxyLoading } = usePdfProxy(opensProxy ? state.pdfDocument : null);
  const [progress, setProgress] = useState(0);
  const [isDownloadOpen, setIsDownloadOpen] = useState(false);

  const setBusy = (busy: boolean) => {
    if (busyFlag === 'app') dispatch({ type: 'SET_PROCESSING', payload: busy });
    else if (busyFlag !== 'none') busyFlag.set(busy);
  };
  // The operations handed to the dialog and the chain stay the same; each run uses what the last render saw.
  const latest = useRef({ state, produce, applyOperation, setBusy, raisesFlag: busyFlag !== 'none' });
  latest.current = { state, produce, applyOperation, setBusy, raisesFlag: busyFlag !== 'none' };

  const processOperation = useCallback<ProcessingOperation>(async (flatten, options) => {
    const { state: current, produce: make, setBusy: raise, raisesFlag } = latest.current;
    const run = { state: current, flatten, options, onProgress: setProgress };
    if (!raisesFlag) {
      setProgress(0);
      return make(run);
    }
    raise(true);
    setProgress(0);
    try {
      return await make(run);
    } finally {
      raise(false);
      setProgress(0);
    }
  }, []);
  const chainOperation = useCallback<ProcessingOperation>(
    (flatten, options) => latest.current.applyOperation(processOperation)(flatten, options),
    [processOperation],
  );
  const chain = useApplyAndProceed({ currentToolId: toolId, processOperation: chainOperation, requiresFlattening });

  const isProcessing = typeof busyFlag === 'object' ? busyFlag.value : state.isProcessing;
  const closeDownload = () => {
    setIsDownloadOpen(false);
    if (busyFlag === 'none') setProgress(0);
  };

  return {
    toolId,
    state,
    dispatch,
    proxy,
    isProxyLoading,
    progress,
    processOperation,
    chain,
    /** A run is going on: the tool's own flag, or else the application's. */
    isProcessing,
    /** Also while "Apply & Proceed" works. */
    busy: isProcessing || chain.isApplying,
    download: { isOpen: isDownloadOpen, open: () => setIsDownloadOpen(true), close: closeDownload },
  };
}

export type ToolWorkspace = ReturnType<typeof useToolWorkspace>;
