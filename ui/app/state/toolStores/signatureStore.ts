import type { Region } from '../../../areas/geometry/effectArea';
import { createStore } from '../createStore';

/** One placed copy of the signature, in points with the origin at the page's lower-left corner. */
export type SignaturePlacement = Region;

export interface SignatureSettings {
  /** The drawing normalised to a unit square ("M x y L x y ..."); null until one is drawn. */
  path: string | null;
  aspectRatio: number;
  color: string;
}

export const DEFAULT_SIGNATURE_SETTINGS: SignatureSettings = { path: null, aspectRatio: 2, color: '#000000' };

export interface SignatureStore {
  signatures: SignaturePlacement[];
  signatureSettings: SignatureSettings;
  /** Removes the placements; the drawn signature stays. */
  reset: () => void;
}

export const useSignatureStore = createStore<SignatureStore>((set) => ({
  signatures: [],
  signatureSettings: { ...DEFAULT_SIGNATURE_SETTINGS },
  reset: () => set({ signatures: [] }),
}));
