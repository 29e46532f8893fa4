import { useAddTextStore, useHideContentStore, useSaveTonerStore } from './toolStores/areaSettingsStore';
import { useCropSettingsStore } from './toolStores/cropSettingsStore';
import { usePageOrderStore } from './toolStores/pageOrderStore';
import { useSignatureStore } from './toolStores/signatureStore';
import { useSplitPointStore } from './toolStores/splitPointStore';

/** Forgets every tool's work on the previous document (the drawn signature stays). */
export function resetAllToolStores(): void {
  useCropSettingsStore.getState().reset();
  usePageOrderStore.getState().reset();
  useSignatureStore.getState().reset();
  useSplitPointStore.getState().reset();
  useHideContentStore.getState().reset();
  useSaveTonerStore.getState().reset();
  useAddTextStore.getState().reset();
}
