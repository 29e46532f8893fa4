import { useCallback, useState } from 'react';
import { files } from '../../bridge';
import { flattenFile, type ProcessingOperation } from '../../app/download';
import type { OpenedFile } from '../../app/state';
import type { AreaStore } from './areaStores';
import { processAreaEffects, type AreaEffectsEngine } from './processAreaEffects';
import { rectEffectService } from './rectEffectService';

const engine: AreaEffectsEngine = {
  blurAreasSelective: (fileId, areas, options) => rectEffectService.blurAreasSelective(fileId, areas, options),
  flatten: flattenFile,
  release: (fileId) => void files.release(fileId).catch(() => undefined),
};

/**
 * The area tool's processing operation for the download dialog and for "Apply and proceed",
 * with the processing flag and progress the action bar and the dialog show.
 */
export function useAreaEffectsProcessing(file: OpenedFile | null, store: AreaStore) {
  const [isProcessing, setIsProcessing] = useState(false);
  const [progress, setProgress] = useState(0);

  const processOperation = useCallback<ProcessingOperation>(
    async (flatten, options) => {
      if (!file) throw new Error('No PDF data');
      setIsProcessing(true);
      setProgress(0);
      try {
        return await processAreaEffects(file.fileId, store.getState(), flatten, options, engine, setProgress);
      } finally {
        setIsProcessing(false);
        setProgress(0);
      }
    },
    [file, store],
  );

  /** "Apply and proceed" hands on the unflattened result. */
  const applyOperation = useCallback<ProcessingOperation>(
    (_flatten, options) => processOperation(false, options),
    [processOperation],
  );

  return { processOperation, applyOperation, isProcessing, progress };
}
