import { invoke } from './transport';

/** Opens the URL in the system's handler; the host accepts only mailto:, tel:, http: and https:. */
export async function openUrl(url: string): Promise<void> {
  await invoke('opener', 'open_url', { url });
}

/** Opens a file saved in this run in its default program; the host refuses any other path. */
export async function openPath(path: string): Promise<void> {
  await invoke('opener', 'open_path', { path });
}

/** Shows a file saved in this run selected in the file manager; the host refuses any other path. */
export async function showInFolder(path: string): Promise<void> {
  await invoke('opener', 'show_in_folder', { path });
}
