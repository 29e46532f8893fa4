import { Store } from '../../bridge';

/** The part of the host's key-value store this service uses. */
export type KeyValueStore = Pick<Store, 'get' | 'set' | 'has' | 'delete' | 'clear' | 'save'>;

const STORE_FILE = 'settings.json';
const MIGRATION_MARKER = '__migration_complete';
/** Keys that earlier versions kept in the web view's own settings. */
const MIGRATED_KEYS = ['window-state'];

function browserSettings(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function parseLegacyValue(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

/**
 * The interface's persistent settings in the host's key-value store. The store is loaded when
 * the service is created; every operation waits for that, and fails if loading failed.
 */
export class StorageService {
  private readonly ready: Promise<KeyValueStore>;

  constructor(
    loadStore: () => Promise<KeyValueStore> = () => Store.load(STORE_FILE),
    legacySettings: () => Storage | null = browserSettings,
  ) {
    this.ready = this.initialize(loadStore, legacySettings);
    // Callers see the failure when they ask; an unused service must not report it on its own.
    this.ready.catch(() => {});
  }

  async get<T = unknown>(key: string): Promise<T | null> {
    const store = await this.ready;
    try {
      return (await store.get<T>(key)) ?? null;
    } catch {
      return null;
    }
  }

  async set(key: string, value: unknown): Promise<void> {
    const store = await this.ready;
    await store.set(key, value);
    await store.save();
  }

  async remove(key: string): Promise<void> {
    const store = await this.ready;
    await store.delete(key);
    await store.save();
  }

  async clear(): Promise<void> {
    const store = await this.ready;
    await store.clear();
    await store.save();
  }

  async has(key: string): Promise<boolean> {
    const store = await this.ready;
    try {
      return await store.has(key);
    } catch {
      return false;
    }
  }

  private async initialize(loadStore: () => Promise<KeyValueStore>, legacySettings: () => Storage | null) {
    let store: KeyValueStore;
    try {
      store = await loadStore();
    } catch (error) {
      const reason = error instanceof Error && error.message ? error.message : 'Unknown error';
      throw new Error(`Failed to initialize storage: ${reason}`);
    }
    await migrateLegacySettings(store, legacySettings).catch(() => {});
    return store;
  }
}

/** Once per installation, copies what earlier versions kept in the web view into the store. */
async function migrateLegacySettings(store: KeyValueStore, legacySettings: () => Storage | null) {
  if (await store.has(MIGRATION_MARKER)) return;
  const settings = legacySettings();
  for (const key of MIGRATED_KEYS) {
    const text = settings?.getItem(key);
    if (text !== null && text !== undefined) await store.set(key, parseLegacyValue(text));
  }
  await store.set(MIGRATION_MARKER, true);
  await store.save();
}

export const storageService = new StorageService();
