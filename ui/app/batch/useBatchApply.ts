import { useCallback, useEffect, useMemo, useState } from 'react';
import { fileDialogService, PDF_FILTER } from '../files/fileDialogService';
import type { ProcessingConfig } from '../processing-config';
import { BATCH_ARCHIVE_NAME, ZIP_FILTER } from './archive';
import type { BatchProcessingModalProps } from './BatchProcessingModal';
import { BatchWorker } from './batchWorker';

/** When the screen's batch worker is let go: when the batch dialog closes, or when the screen goes. */
export type WorkerRelease = 'on-close' | 'on-leave';

/**
 * "Batch Apply": the native dialog picks the PDF files, the save dialog the archive's path, and
 * the batch dialog runs the tool's configuration as it was when the files were picked.
 * Cancelling either dialog starts nothing and writes nothing.
 */
export function useBatchApply(currentConfig: () => ProcessingConfig, release: WorkerRelease) {
  const worker = useMemo(() => new BatchWorker(), []);
  const [batch, setBatch] = useState<{ files: string[]; config: ProcessingConfig; archivePath: string } | null>(null);
  const [isOpen, setIsOpen] = useState(false);

  useEffect(() => () => worker.release(), [worker]);

  const pickFiles = useCallback(async () => {
    const files = await fileDialogService.openMultipleFiles('Select PDF Files', [PDF_FILTER]);
    if (!files || files.length === 0) return;
    const config = currentConfig();
    const archivePath = await fileDialogService.saveFile('Save ZIP Archive', [ZIP_FILTER], BATCH_ARCHIVE_NAME);
    if (!archivePath) return;
    setBatch({ files, config, archivePath });
    setIsOpen(true);
  }, [currentConfig]);

  const close = useCallback(() => {
    setIsOpen(false);
    if (release === 'on-close') worker.release();
  }, [release, worker]);

  const modalProps: BatchProcessingModalProps | null = batch && {
    isOpen,
    onClose: close,
    files: batch.files,
    config: batch.config,
    archivePath: batch.archivePath,
    worker,
  };
  return { pickFiles, modalProps };
}
