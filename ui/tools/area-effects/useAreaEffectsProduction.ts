import { useMemo } from 'react';
import { files } from '../../bridge';
import { flattenFile } from '../../app/download';
import type { ProduceResult } from '../../app/workspace';
import type { AreaStore } from './areaStores';
import { flattenedPagesMessage, processAreaEffects, type AreaEffectsEngine } from './processAreaEffects';
import { rectEffectService } from './rectEffectService';
import { useHideSearchStore } from './find/searchStore';

function areaEngine(redact: boolean): AreaEffectsEngine {
  return {
    blurAreasSelective: (fileId, areas, options) => rectEffectService.blurAreasSelective(fileId, areas, { ...options, redact }),
    flatten: flattenFile,
    release: (fileId) => void files.release(fileId).catch(() => undefined),
    reportFlattenedPages: (pages) => window.alert(flattenedPagesMessage(pages)),
  };
}

/**
 * What the area tool's download and "Apply & Proceed" produce: the areas burnt into the opened
 * file. With `redact` (Hide Content) the content under the areas is taken out of the file.
 */
export function useAreaEffectsProduction(store: AreaStore, redact: boolean): ProduceResult {
  const engine = useMemo(() => areaEngine(redact), [redact]);
  return ({ state: { pdfFile }, flatten, options, onProgress }) => {
    if (!pdfFile) throw new Error('No PDF data');
    const search = useHideSearchStore.getState();
    const hiddenData = redact
      ? { removeOnStandardDownload: search.removeHiddenData, searchedTerms: search.searchedTerms }
      : undefined;
    return processAreaEffects(pdfFile.fileId, store.getState(), flatten, options, engine, onProgress, hiddenData);
  };
}
