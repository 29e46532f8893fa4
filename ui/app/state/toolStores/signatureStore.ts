import type { Region } from '../../../areas/geometry/effectArea';
import { ConfigReader } from '../../processing-config/configReader';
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

/** Where the drawn signature is kept between runs, in the web view's local storage. */
export const SAVED_SIGNATURE_KEY = 'SAVED_SIGNATURE_PATH';

/** The signature settings as a stored value describes them (older values held the bare path). */
export function parseSavedSignature(value: string | null): SignatureSettings {
  if (value === null) return { ...DEFAULT_SIGNATURE_SETTINGS };
  let parsed: unknown;
  try {
    parsed = JSON.parse(value);
  } catch {
    return { ...DEFAULT_SIGNATURE_SETTINGS, path: value };
  }
  if (typeof parsed === 'string') return { ...DEFAULT_SIGNATURE_SETTINGS, path: parsed };
  if (typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed)) {
    const record = parsed as Record<string, unknown>;
    return {
      path: typeof record.path === 'string' ? record.path : null,
      aspectRatio: typeof record.aspectRatio === 'number' ? record.aspectRatio : DEFAULT_SIGNATURE_SETTINGS.aspectRatio,
      color: typeof record.color === 'string' ? record.color : DEFAULT_SIGNATURE_SETTINGS.color,
    };
  }
  return { ...DEFAULT_SIGNATURE_SETTINGS };
}

function readSavedSignature(): SignatureSettings {
  try {
    return parseSavedSignature(globalThis.localStorage?.getItem(SAVED_SIGNATURE_KEY) ?? null);
  } catch {
    // Storage can be refused (private modes); the user then simply draws again.
    return { ...DEFAULT_SIGNATURE_SETTINGS };
  }
}

function saveSignature(settings: SignatureSettings): void {
  if (!settings.path) return;
  const { path, aspectRatio, color } = settings;
  try {
    globalThis.localStorage?.setItem(SAVED_SIGNATURE_KEY, JSON.stringify({ path, aspectRatio, color }));
  } catch {
    // Not remembering the signature must not stop the user from signing now.
  }
}

/** The sign fields of a processing configuration, as the configuration dialog hands them over. */
export interface SignConfig {
  tool: string;
  signatures?: SignaturePlacement[];
  signaturePath?: string;
  signatureColor?: string;
}

/**
 * What a "sign" configuration sets, or null for another tool's: the placements (none when it has
 * no list) and the signature's path and colour where it gives them. The drawn signature is the
 * user's, kept between runs, so a configuration without one leaves it as it is. A value of the
 * wrong kind fails naming the field.
 */
export function signConfigChanges(config: SignConfig): { signatures: SignaturePlacement[]; settings: Partial<SignatureSettings> } | null {
  if (config.tool !== 'sign') return null;
  const fields = ConfigReader.of(config);
  const signatures = fields.list('signatures', (placement) => ({
    id: placement.string('id'),
    page: placement.index('page'),
    x: placement.number('x'),
    y: placement.number('y'),
    width: placement.number('width'),
    height: placement.number('height'),
  }));
  return {
    signatures,
    settings: {
      ...(fields.has('signaturePath') && { path: fields.string('signaturePath') }),
      ...(fields.has('signatureColor') && { color: fields.string('signatureColor') }),
    },
  };
}

export interface SignatureStore {
  signatures: SignaturePlacement[];
  signatureSettings: SignatureSettings;
  setSignatures: (signatures: SignaturePlacement[]) => void;
  addSignature: (signature: SignaturePlacement) => void;
  /** Replaces the placement with the same id. */
  updateSignature: (signature: SignaturePlacement) => void;
  removeSignature: (id: string) => void;
  /** Merges the fields and remembers the result when there is a drawing. */
  updateSettings: (settings: Partial<SignatureSettings>) => void;
  /** Takes the placements and signature of a configuration whose tool is "sign" (see `signConfigChanges`); any other is ignored. */
  loadConfig: (config: SignConfig) => void;
  /** Removes the placements; the drawn signature stays. */
  reset: () => void;
}

export const useSignatureStore = createStore<SignatureStore>((set, get) => {
  const updateSettings = (changes: Partial<SignatureSettings>) => {
    const signatureSettings = { ...get().signatureSettings, ...changes };
    set({ signatureSettings });
    saveSignature(signatureSettings);
  };
  return {
    signatures: [],
    signatureSettings: readSavedSignature(),
    setSignatures: (signatures) => set({ signatures }),
    addSignature: (signature) => set((state) => ({ signatures: [...state.signatures, signature] })),
    updateSignature: (signature) =>
      set((state) => ({ signatures: state.signatures.map((s) => (s.id === signature.id ? signature : s)) })),
    removeSignature: (id) => set((state) => ({ signatures: state.signatures.filter((s) => s.id !== id) })),
    updateSettings,
    loadConfig: (config) => {
      const changes = signConfigChanges(config);
      if (!changes) return;
      set({ signatures: changes.signatures });
      if (Object.keys(changes.settings).length > 0) updateSettings(changes.settings);
    },
    reset: () => set({ signatures: [] }),
  };
});
