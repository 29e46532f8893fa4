import { useCallback, useRef, useState } from 'react';
import type { FileId } from '../../bridge';

/**
 * What a screen renders from: an opened file held by the engine, or PDF bytes held by the page.
 *
 * The rasteriser takes over whatever buffer it opens, so nothing handed to it may be needed
 * elsewhere. Page-held bytes are therefore copied on the way in and on every way out. An engine
 * file is never handed over at all: its bytes stay with the engine, which opens every PDF proxy
 * from a fresh copy of them, so a "clone" of a file is simply a new reference to it.
 */
export type PdfData = Uint8Array | { fileId: FileId };

function copyOf(data: PdfData): PdfData {
  // `slice` copies only the viewed range of a view into a larger buffer.
  return data instanceof Uint8Array ? data.slice() : { fileId: data.fileId };
}

/** Keeps a private master copy of a document and hands out copies of it. */
export class SafePdfDataHolder {
  private master: PdfData | null = null;
  private versionCount = 0;

  /** Stores a private copy (or clears with null); `version` goes up either way. */
  setData(data: PdfData | null): void {
    try {
      this.master = data === null ? null : copyOf(data);
    } catch {
      this.master = null; // no room for the copy: hold nothing rather than the caller's buffer
    }
    this.versionCount += 1;
  }

  /** A new copy on every call, or null when empty or when no copy can be made. */
  getDataClone(): PdfData | null {
    if (this.master === null) return null;
    try {
      return copyOf(this.master);
    } catch {
      return null;
    }
  }

  get hasData(): boolean {
    return this.master !== null;
  }

  get version(): number {
    return this.versionCount;
  }
}

export interface SafePdfData {
  setData: (data: PdfData | null) => void;
  getDataClone: () => PdfData | null;
  hasData: boolean;
  version: number;
}

/** The holder for one screen; a `setData` re-renders it with the new `version`. */
export function useSafePdfData(): SafePdfData {
  const holder = useRef<SafePdfDataHolder>(null);
  holder.current ??= new SafePdfDataHolder();
  const [, setVersion] = useState(0);
  const setData = useCallback((data: PdfData | null) => {
    holder.current!.setData(data);
    setVersion(holder.current!.version);
  }, []);
  const getDataClone = useCallback(() => holder.current!.getDataClone(), []);
  return { setData, getDataClone, hasData: holder.current.hasData, version: holder.current.version };
}
