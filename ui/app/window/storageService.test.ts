import { beforeEach, describe, expect, it } from 'vitest';
import { StorageService, type KeyValueStore } from './storageService';

/** The host's store as a map, with a count of file writes. */
function memoryStore(initial: Record<string, unknown> = {}) {
  const data = new Map(Object.entries(initial));
  let saves = 0;
  const store: KeyValueStore = {
    get: async <T>(key: string) => data.get(key) as T | undefined,
    set: async (key, value) => void data.set(key, value),
    has: async (key) => data.has(key),
    delete: async (key) => data.delete(key),
    clear: async () => data.clear(),
    save: async () => void saves++,
  };
  return { store, data, saves: () => saves };
}

beforeEach(() => localStorage.clear());

describe('StorageService', () => {
  it('reads, writes and deletes, saving the store file on every change', async () => {
    const memory = memoryStore();
    const storage = new StorageService(async () => memory.store);
    await storage.set('a', { n: 1 });
    expect(await storage.get('a')).toEqual({ n: 1 });
    expect(await storage.has('a')).toBe(true);
    await storage.remove('a');
    expect(await storage.get('a')).toBeNull();
    await storage.set('b', 2);
    await storage.clear();
    expect(await storage.has('b')).toBe(false);
    // One save for the migration, then one per change.
    expect(memory.saves()).toBe(5);
  });

  it('answers none for a key it cannot read, but lets a failed write reach the caller', async () => {
    const memory = memoryStore();
    memory.store.get = async () => {
      throw new Error('read failed');
    };
    memory.store.has = memory.store.get as never;
    memory.store.save = async () => {
      throw new Error('disk full');
    };
    const storage = new StorageService(async () => memory.store);
    expect(await storage.get('x')).toBeNull();
    expect(await storage.has('x')).toBe(false);
    await expect(storage.set('x', 1)).rejects.toThrow('disk full');
  });

  it('fails every operation when the store cannot be loaded', async () => {
    const storage = new StorageService(async () => {
      throw new Error('no data folder');
    });
    for (const operation of [() => storage.get('a'), () => storage.has('a'), () => storage.set('a', 1), () => storage.clear()]) {
      await expect(operation()).rejects.toThrow('Failed to initialize storage: no data folder');
    }
  });

  it('moves the window state of an earlier version into the store once', async () => {
    localStorage.setItem('window-state', '{"width":900,"height":700,"x":10,"y":20,"maximized":false}');
    const memory = memoryStore();
    expect(await new StorageService(async () => memory.store).get('window-state')).toEqual({
      width: 900,
      height: 700,
      x: 10,
      y: 20,
      maximized: false,
    });
    expect(memory.data.get('__migration_complete')).toBe(true);

    localStorage.setItem('window-state', '{"width":1000,"height":700,"x":10,"y":20,"maximized":false}');
    expect(await new StorageService(async () => memory.store).get('window-state')).toMatchObject({ width: 900 });
  });

  it('keeps a legacy value that is not JSON as its text, and marks the migration done with nothing to move', async () => {
    localStorage.setItem('window-state', 'not json');
    const withText = memoryStore();
    expect(await new StorageService(async () => withText.store).get('window-state')).toBe('not json');

    localStorage.clear();
    const empty = memoryStore();
    await new StorageService(async () => empty.store).has('anything');
    expect([...empty.data.keys()]).toEqual(['__migration_complete']);
  });

  it('ignores a failing migration', async () => {
    const memory = memoryStore();
    const storage = new StorageService(
      async () => memory.store,
      () => {
        throw new Error('settings blocked');
      },
    );
    await storage.set('a', 1);
    expect(await storage.get('a')).toBe(1);
  });
});
