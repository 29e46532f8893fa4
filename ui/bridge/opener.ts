import { invoke } from './transport';

/** Opens the URL in the system's handler; the host accepts only mailto:, tel:, http: and https:. */
export async function openUrl(url: string): Promise<void> {
  await invoke('opener', 'open_url', { url });
}
