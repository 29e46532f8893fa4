import {
  useAddTextStore,
  useHideContentStore,
  useSaveTonerStore,
  type AreaSettingsStore,
} from '../../app/state/toolStores/areaSettingsStore';
import type { BoundStore } from '../../app/state';

export type AreaStore = BoundStore<AreaSettingsStore>;

const STORES_BY_TOOL_ID: Readonly<Record<string, AreaStore>> = {
  hide: useHideContentStore,
  'save-toner': useSaveTonerStore,
  'add-text': useAddTextStore,
};

/** Each area tool keeps its own areas and settings. */
export function areaStoreFor(toolId: string): AreaStore {
  return STORES_BY_TOOL_ID[toolId] ?? useHideContentStore;
}
