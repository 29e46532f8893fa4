import type { DocumentHandle } from '../../bridge';
import { apiJson } from '../../bridge/transport';
import type { EngineFile } from '../../app/download';

/** A new engine file with each listed page turned clockwise by its angle; only /Rotate changes. */
export function rotatePages(
  document: DocumentHandle,
  turns: ReadonlyArray<{ page: number; angle: number }>,
  signal?: AbortSignal,
): Promise<EngineFile> {
  return apiJson<EngineFile>('POST', `documents/${encodeURIComponent(document.documentId)}/rotate`, { turns }, signal);
}
