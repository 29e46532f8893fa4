/**
 * Reading a processing configuration that the user typed or pasted. A tool's `loadConfig` reads
 * every field through one of these: a missing field (or null) takes the tool's default, and a
 * value of the wrong kind fails with a message naming the field, which the configuration dialog
 * shows in its red box. So nothing the dialog accepts can leave a store holding a value its
 * screen cannot draw.
 */

type Fields = Record<string, unknown>;

function isRecord(value: unknown): value is Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function quotedList(choices: readonly string[]): string {
  const quoted = choices.map((choice) => `"${choice}"`);
  return quoted.length <= 2 ? quoted.join(' or ') : `one of ${quoted.join(', ')}`;
}

export function invalidConfigField(field: string, expectation: string): never {
  throw new Error(`Invalid configuration: "${field}" ${expectation}`);
}

export class ConfigReader {
  private constructor(
    private readonly fields: Fields,
    private readonly path: string,
  ) {}

  /** The configuration record itself. */
  static of(config: object): ConfigReader {
    return new ConfigReader(config as Fields, '');
  }

  /** A record nested under `path`; missing is an empty record, so all its fields take defaults. */
  static nested(value: unknown, path: string): ConfigReader {
    if (value === undefined || value === null) return new ConfigReader({}, path);
    if (!isRecord(value)) invalidConfigField(path, 'must be a record');
    return new ConfigReader(value, path);
  }

  /** The field's full name as messages give it: "combineConfig.pageCrop.left", "areas[2].page". */
  name(field: string): string {
    return this.path ? `${this.path}.${field}` : field;
  }

  has(field: string): boolean {
    return this.fields[field] !== undefined && this.fields[field] !== null;
  }

  /** The field's value, or the fallback when it is missing; without a fallback it must be there. */
  private valueOf(field: string, fallback: unknown): unknown {
    const value = this.fields[field] ?? fallback;
    if (value === undefined) invalidConfigField(this.name(field), 'is missing');
    return value;
  }

  number(field: string, fallback?: number): number {
    const value = this.valueOf(field, fallback);
    if (typeof value !== 'number' || !Number.isFinite(value)) invalidConfigField(this.name(field), 'must be a number');
    return value;
  }

  /** A 0-based index: a whole number, not negative. */
  index(field: string, fallback?: number): number {
    const value = this.number(field, fallback);
    if (!Number.isInteger(value) || value < 0) invalidConfigField(this.name(field), 'must be a page index (0 or more)');
    return value;
  }

  boolean(field: string, fallback?: boolean): boolean {
    const value = this.valueOf(field, fallback);
    if (typeof value !== 'boolean') invalidConfigField(this.name(field), 'must be true or false');
    return value;
  }

  string(field: string, fallback?: string): string {
    const value = this.valueOf(field, fallback);
    if (typeof value !== 'string') invalidConfigField(this.name(field), 'must be a text');
    return value;
  }

  choice<Choice extends string>(field: string, choices: readonly Choice[], fallback?: Choice): Choice {
    const value = this.valueOf(field, fallback);
    if (!(choices as readonly unknown[]).includes(value)) invalidConfigField(this.name(field), `must be ${quotedList(choices)}`);
    return value as Choice;
  }

  record(field: string): ConfigReader {
    return ConfigReader.nested(this.fields[field], this.name(field));
  }

  /** A list of records, each read by `read`; missing is an empty list. */
  list<Item>(field: string, read: (entry: ConfigReader) => Item): Item[] {
    const value = this.fields[field];
    if (value === undefined || value === null) return [];
    if (!Array.isArray(value)) invalidConfigField(this.name(field), 'must be a list');
    return value.map((entry, at) => {
      const path = `${this.name(field)}[${at}]`;
      if (!isRecord(entry)) invalidConfigField(path, 'must be a record');
      return read(new ConfigReader(entry, path));
    });
  }
}
