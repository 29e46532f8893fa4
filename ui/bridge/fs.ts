import { invoke, invokeForBytes, invokeWithBytes } from './transport';

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export function exists(path: string): Promise<boolean> {
  return invoke('fs', 'exists', { path });
}

export function readFile(path: string): Promise<Uint8Array> {
  return invokeForBytes('fs', 'read_file', { path });
}

export function readTextFile(path: string): Promise<string> {
  return invoke('fs', 'read_text_file', { path });
}

/** Creates or replaces the file with exactly these bytes (the host writes it atomically). */
export async function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  await invokeWithBytes('fs', 'write_file', bytes, { 'X-Vellora-Path': encodeURIComponent(path) });
}

export async function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  await invoke('fs', 'mkdir', { path, recursive: options.recursive ?? false });
}

/** The folder's entries, sorted by name. */
export function readDir(path: string): Promise<DirEntry[]> {
  return invoke('fs', 'read_dir', { path });
}
