import { DialogTitle } from '@headlessui/react';
import { useEffect, useMemo, useRef } from 'react';
import { ModalShell } from '../dialogs/ModalShell';
import { SECONDARY_BUTTON } from '../dialogs/buttonStyles';
import type { ProcessingConfig } from '../processing-config';
import { createBatchRunner } from './batchRunner';
import type { BatchWorker } from './batchWorker';
import { archiveWrittenMessage } from '../words';

export interface BatchProcessingModalProps {
  isOpen: boolean;
  onClose: () => void;
  /** Paths picked in the native open dialog, in the order to process them. */
  files: string[];
  config: ProcessingConfig;
  /** Where the archive goes, from the native save dialog. */
  archivePath: string;
  worker: BatchWorker;
}

/** Runs a batch as soon as it opens and shows where it is; it cannot be dismissed while running. */
export function BatchProcessingModal({ isOpen, onClose, files, config, archivePath, worker }: BatchProcessingModalProps) {
  const runner = useMemo(() => createBatchRunner(worker), [worker]);
  const state = runner.store();
  const latest = useRef({ files, config, archivePath });
  latest.current = { files, config, archivePath };

  useEffect(() => {
    if (!isOpen) {
      runner.reset();
      return;
    }
    const { files: paths, config: current, archivePath: archive } = latest.current;
    if (paths.length > 0 && runner.store.getState().status === 'idle') void runner.start(paths, current, archive);
  }, [isOpen, runner]);

  const processing = state.status === 'processing';
  const dismiss = () => {
    if (!processing) onClose();
  };

  return (
    <ModalShell isOpen={isOpen} onClose={dismiss} panelClassName="max-w-md">
      <div className="flex flex-col gap-4 p-6">
        <DialogTitle className="text-xl font-semibold text-gray-900">Batch Processing</DialogTitle>
        {processing && (
          <div className="flex flex-col gap-2">
            <p className="text-sm text-gray-700">
              Processing {state.currentFileIndex + 1} of {state.totalFiles}: {state.currentFileName}
            </p>
            <div
              role="progressbar"
              aria-valuemin={0}
              aria-valuemax={100}
              aria-valuenow={state.progress}
              className="h-2 w-full overflow-hidden rounded-full bg-gray-200"
            >
              <div className="h-full bg-blue-600 transition-all" style={{ width: `${state.progress}%` }} />
            </div>
          </div>
        )}
        {state.status === 'completed' && (
          <div className="flex flex-col gap-1" role="status">
            <p className="font-medium text-green-700">Batch processing complete!</p>
            <p className="text-sm text-gray-600">{archiveWrittenMessage(archivePath)}</p>
          </div>
        )}
        {state.status === 'error' && (
          <div className="rounded-lg border border-red-200 bg-red-50 p-3" role="alert">
            <p className="font-medium text-red-800">Processing failed</p>
            <p className="text-sm text-red-700">{state.error}</p>
          </div>
        )}
        <div className="flex justify-end">
          {processing ? (
            <button type="button" onClick={runner.cancel} className={SECONDARY_BUTTON}>
              Cancel
            </button>
          ) : (
            <button type="button" onClick={onClose} className={SECONDARY_BUTTON}>
              Close
            </button>
          )}
        </div>
      </div>
    </ModalShell>
  );
}
