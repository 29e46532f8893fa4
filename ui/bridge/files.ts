import { apiJson, apiRaw, readBytes, readJson, request } from './transport';

export type FileId = string;

/** A file held by the engine; its bytes stay there until asked for. */
export interface FileRecord {
  fileId: FileId;
  name: string;
  size: number;
  lastModified: number;
  type: string;
}

/** Has the engine read a file by path (a path picked in a dialog, say); no bytes cross over. */
export function openPath(path: string): Promise<FileRecord> {
  return apiJson('POST', 'files/open', { path });
}

/** Hands the engine a file the page already holds (a dropped file). */
export async function upload(file: Blob, name?: string): Promise<FileRecord> {
  const fileName = name ?? (file instanceof File ? file.name : 'document.pdf');
  const lastModified = file instanceof File ? file.lastModified : Date.now();
  const response = await request('/api/files', {
    bytes: file,
    headers: {
      'X-File-Name': encodeURIComponent(fileName),
      'X-File-Last-Modified': String(lastModified),
    },
  });
  return readJson(response);
}

export async function bytes(fileId: FileId): Promise<Uint8Array> {
  return readBytes(await apiRaw('GET', `files/${encodeURIComponent(fileId)}`));
}

/** Writes the file's bytes to the path; the engine writes atomically. */
export async function save(fileId: FileId, path: string): Promise<void> {
  await apiJson('POST', `files/${encodeURIComponent(fileId)}/save`, { path });
}

export async function release(fileId: FileId): Promise<void> {
  await apiJson('DELETE', `files/${encodeURIComponent(fileId)}`);
}
