import { useCallback, useEffect, useRef, useState } from 'react';
import { files, isCancellation } from '../../bridge';
import { loadAskingPassword } from '../../app/files/loadAskingPassword';
import { PDF_MIME_TYPE } from '../../app/files';
import type { OpenedFile } from '../../app/state';
import { visualSize } from '../../areas/geometry/frame';
import { pdfService } from '../../render/pdfService';
import { appendEntries, moveEntry, NO_PDF_SELECTED, removeEntry, type AcceptedFile, type QueueEntry } from './mergeQueue';

function releaseFile(fileId: string): void {
  files.release(fileId).catch(() => undefined);
}

function releaseEntry(entry: QueueEntry): void {
  pdfService.releaseDocument(entry.pdfDocument).catch(() => undefined);
  releaseFile(entry.file.fileId);
}

/** The engine refuses a document without pages on loading, for this reason. */
const NO_PAGES_REASON = 'the file has no pages that can be shown';

/** Loads one file; a file that fails or has no pages gives the note to show instead. */
async function acceptFile(file: OpenedFile): Promise<AcceptedFile | { note: string }> {
  let pdfDocument;
  try {
    pdfDocument = await loadAskingPassword(file);
  } catch (failure) {
    releaseFile(file.fileId);
    if (isCancellation(failure)) return { note: `${file.name} was not added: it needs its password` };
    const withoutPages = failure instanceof Error && failure.message.endsWith(NO_PAGES_REASON);
    return { note: withoutPages ? `${file.name} has no pages` : `Failed to load ${file.name}` };
  }
  const pageCount = pdfService.getPageCount(pdfDocument);
  const pageSizes = Array.from({ length: pageCount }, (_, index) =>
    visualSize(pdfService.getPageDimensions(pdfDocument, index + 1)),
  );
  return { file, pdfDocument, pageCount, pageSizes };
}

/**
 * The merge screen's own queue: empty on every visit, its files and documents released when
 * removed, cleared or left behind with the screen.
 */
export function useMergeQueue() {
  const [documents, setDocuments] = useState<QueueEntry[]>([]);
  const [isLoadingFiles, setIsLoadingFiles] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const latest = useRef(documents);
  latest.current = documents;

  useEffect(() => () => latest.current.forEach(releaseEntry), []);

  /** Files from a drop, the open dialog or "Add More Documents", in the order given. */
  const addFiles = useCallback(async (chosen: OpenedFile[], notes: string[] = []) => {
    const pdfs = chosen.filter((file) => file.type === PDF_MIME_TYPE);
    chosen.filter((file) => !pdfs.includes(file)).forEach((file) => releaseFile(file.fileId));
    if (pdfs.length === 0) {
      setError([NO_PDF_SELECTED, ...notes].join(', '));
      return;
    }
    setIsLoadingFiles(true);
    setError(null);
    const accepted: AcceptedFile[] = [];
    const allNotes = [...notes];
    for (const file of pdfs) {
      const outcome = await acceptFile(file);
      if ('note' in outcome) allNotes.push(outcome.note);
      else accepted.push(outcome);
    }
    setDocuments((queue) => appendEntries(queue, accepted));
    setIsLoadingFiles(false);
    setError(allNotes.length > 0 ? allNotes.join(', ') : null);
  }, []);

  const moveDocument = useCallback((from: number, to: number) => setDocuments((queue) => moveEntry(queue, from, to)), []);

  const removeDocument = useCallback((id: string) => {
    const removed = latest.current.find((entry) => entry.id === id);
    if (removed) releaseEntry(removed);
    setDocuments((queue) => removeEntry(queue, id));
    if (latest.current.length <= 1) setError(null);
  }, []);

  const clearAll = useCallback(() => {
    latest.current.forEach(releaseEntry);
    setDocuments([]);
    setError(null);
  }, []);

  return { documents, isLoadingFiles, error, setError, addFiles, moveDocument, removeDocument, clearAll };
}
