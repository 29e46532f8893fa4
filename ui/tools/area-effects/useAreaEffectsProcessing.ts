import { useCallback, useMemo, useState } from 'react';
import { files } from '../../bridge';
import { flattenFile, type ProcessingOperation } from '../../app/download';
import type { OpenedFile } from '../../app/state';
import type { AreaStore } from './areaStores';
import { flattenedPagesMessage, processAreaEffects, type AreaEffectsEngine } from './processAreaEffects';
import { rectEffectService } from './rectEffectService';

function areaEngine(redact: boolean): AreaEffectsEngine {
  return {
    blurAreasSelective: (fileId, areas, options) => rectEffectService.blurAreasSelective(fileId, areas, { ...options, redact }),
    flatten: flattenFile,
    release: (fileId) => void files.release(fileId).catch(() => undefined),
    reportFlattenedPages: (pages) => window.alert(flattenedPagesMessage(pages)),
  };
}

/**
 * The area tool's processing operation for the download dialog and for "Apply and proceed",
 * with the processing flag and progress the action bar and the dialog show. With `redact`
 * (Hide Content) the content under the areas is taken out of the file.
 */
export function useAreaEffectsProcessing(file: OpenedFile | null, store: AreaStore, redact: boolean) {
  const engine = useMemo(() => areaEngine(redact), [redact]);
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
    [file, store, engine],
  );

  /** "Apply and proceed" hands on the unflattened result. */
  const applyOperation = useCallback<ProcessingOperation>(
    (_flatten, options) => processOperation(false, options),
    [processOperation],
  );

  return { processOperation, applyOperation, isProcessing, progress };
}
