import { invoke } from './transport';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
  multiple?: boolean;
  directory?: boolean;
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  /** A suggested file name or a full path. */
  defaultPath?: string;
}

export interface MessageOptions {
  title?: string;
}

/** Native open dialog: the chosen path (a list with `multiple`), or null when cancelled. */
export function open(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function open(options?: OpenDialogOptions & { multiple?: false }): Promise<string | null>;
export function open(options?: OpenDialogOptions): Promise<string | string[] | null>;
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke('dialog', 'open', {
    title: options.title ?? '',
    filters: options.filters ?? [],
    defaultPath: options.defaultPath,
    multiple: options.multiple ?? false,
    directory: options.directory ?? false,
  });
}

/** Native save dialog: the chosen path, or null when cancelled. */
export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke('dialog', 'save', {
    title: options.title ?? '',
    filters: options.filters ?? [],
    defaultPath: options.defaultPath,
  });
}

export async function message(text: string, options: MessageOptions = {}): Promise<void> {
  await invoke('dialog', 'message', { text, title: options.title });
}

export function confirm(text: string, options: MessageOptions = {}): Promise<boolean> {
  return invoke('dialog', 'confirm', { text, title: options.title });
}

export function ask(text: string, options: MessageOptions = {}): Promise<boolean> {
  return invoke('dialog', 'ask', { text, title: options.title });
}
