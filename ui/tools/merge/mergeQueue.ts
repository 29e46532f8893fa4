import type { OpenedFile } from '../../app/state';
import type { PDFDocument } from '../../render/pdfService';

/** One file in the merge queue. */
export interface QueueEntry {
  /** "doc-" + time in milliseconds + "-" + 9 random base-36 characters. */
  id: string;
  file: OpenedFile;
  pdfDocument: PDFDocument;
  pageCount: number;
  /** 0-based position in the queue. */
  order: number;
  /** Palette index, fixed when the entry is added. */
  colorIndex: number;
  /** Each page's size as displayed, in points. */
  pageSizes: PageSize[];
}

export interface PageSize {
  width: number;
  height: number;
}

export type AcceptedFile = Pick<QueueEntry, 'file' | 'pdfDocument' | 'pageCount' | 'pageSizes'>;

/** The most the queued files may weigh together, as stored. */
export const MERGE_SIZE_LIMIT = 500 * 1024 * 1024;
const PALETTE_SIZE = 6;

export const NO_PDF_SELECTED = 'Please select at least one PDF file';
export const TOO_FEW_DOCUMENTS = 'At least two documents are required for combining';
export const TOO_LARGE = 'Total document size exceeds 500MB limit';

export function newEntryId(now = Date.now(), random = Math.random): string {
  let suffix = '';
  while (suffix.length < 9) suffix += random().toString(36).slice(2);
  return `doc-${now}-${suffix.slice(0, 9)}`;
}

/** Appends accepted files; each takes the colour after the entries already queued and those before it in the batch. */
export function appendEntries(
  queue: readonly QueueEntry[],
  added: readonly AcceptedFile[],
): QueueEntry[] {
  return [
    ...queue,
    ...added.map((entry, index) => ({
      ...entry,
      id: newEntryId(),
      order: queue.length + index,
      colorIndex: (queue.length + index) % PALETTE_SIZE,
    })),
  ];
}

function renumbered(entries: QueueEntry[]): QueueEntry[] {
  return entries.map((entry, order) => (entry.order === order ? entry : { ...entry, order }));
}

/** The entry at `from` taken out and put in at `to`. */
export function moveEntry(queue: readonly QueueEntry[], from: number, to: number): QueueEntry[] {
  if (from === to || from < 0 || to < 0 || from >= queue.length || to >= queue.length) return [...queue];
  const entries = [...queue];
  const [moved] = entries.splice(from, 1);
  entries.splice(to, 0, moved);
  return renumbered(entries);
}

export function removeEntry(queue: readonly QueueEntry[], id: string): QueueEntry[] {
  return renumbered(queue.filter((entry) => entry.id !== id));
}

export function totalPageCount(queue: readonly QueueEntry[]): number {
  return queue.reduce((sum, entry) => sum + entry.pageCount, 0);
}

/** Why "Download" is refused, or null. */
export function downloadRefusal(queue: readonly QueueEntry[]): string | null {
  if (queue.length < 2) return TOO_FEW_DOCUMENTS;
  if (queue.reduce((sum, entry) => sum + entry.file.size, 0) > MERGE_SIZE_LIMIT) return TOO_LARGE;
  const empty = queue.find((entry) => entry.pageCount === 0);
  return empty ? `Document ${empty.file.name} has no pages` : null;
}

/** A name longer than 25 characters keeps its extension: "a-long-name...pdf" style, 25 in all. */
export function shortenedFileName(name: string, limit = 25): string {
  if (name.length <= limit) return name;
  const dot = name.lastIndexOf('.');
  const extension = dot >= 0 ? name.slice(dot) : '';
  return `${name.slice(0, Math.max(0, limit - extension.length - 3))}...${extension}`;
}

/** The badge on a file's first page: its first 20 characters, then "...". */
export function badgeName(name: string): string {
  return name.length > 20 ? `${name.slice(0, 20)}...` : name;
}

export const pagesLabel = (count: number) => (count === 1 ? '1 page' : `${count} pages`);
