import { invoke } from './transport';

type ResourceId = number | string;

/**
 * The host's persistent key-value store kept in one file of the per-user data folder.
 * Changes reach the file only on `save`.
 */
export class Store {
  private constructor(
    readonly file: string,
    private readonly rid: ResourceId,
  ) {}

  static async load(file: string): Promise<Store> {
    const { rid } = await invoke<{ rid: ResourceId }>('store', 'load', { file });
    return new Store(file, rid);
  }

  /** The stored value, or undefined when the key holds none. */
  async get<T>(key: string): Promise<T | undefined> {
    const answer = await this.call<{ exists: boolean; value: T }>('get', { key });
    return answer.exists ? answer.value : undefined;
  }

  async set(key: string, value: unknown): Promise<void> {
    await this.call('set', { key, value });
  }

  has(key: string): Promise<boolean> {
    return this.call('has', { key });
  }

  /** True when the key held a value. */
  delete(key: string): Promise<boolean> {
    return this.call('delete', { key });
  }

  keys(): Promise<string[]> {
    return this.call('keys');
  }

  values<T = unknown>(): Promise<T[]> {
    return this.call('values');
  }

  entries<T = unknown>(): Promise<[string, T][]> {
    return this.call('entries');
  }

  length(): Promise<number> {
    return this.call('length');
  }

  async clear(): Promise<void> {
    await this.call('clear');
  }

  /** Writes the whole store to its file. */
  async save(): Promise<void> {
    await this.call('save');
  }

  /** Drops unsaved changes by reading the file again. */
  async reload(): Promise<void> {
    await this.call('reload');
  }

  async reset(): Promise<void> {
    await this.call('reset');
  }

  private call<T>(operation: string, args: object = {}): Promise<T> {
    return invoke<T>('store', operation, { rid: this.rid, ...args });
  }
}
