import { useCallback, useEffect, useRef, useState } from 'react';
import { files, isCancellation } from '../../bridge';
import { loadAskingPassword } from '../../app/files/loadAskingPassword';
import type { OpenedFile } from '../../app/state';
import { pdfService, type PDFDocument } from '../../render/pdfService';
import type { Side } from './compareTypes';

export interface CompareSide {
  file: OpenedFile | null;
  document: PDFDocument | null;
  pageCount: number;
  loading: boolean;
}

const EMPTY_SIDE: CompareSide = { file: null, document: null, pageCount: 0, loading: false };

export const SIDE_NAMES: Record<Side, string> = { base: 'original', compare: 'new' };

function release(side: CompareSide): void {
  if (side.document) pdfService.releaseDocument(side.document).catch(() => undefined);
  if (side.file) files.release(side.file.fileId).catch(() => undefined);
}

/**
 * The two picked files and their documents, owned by the screen: released when replaced,
 * cleared or left behind with the screen.
 */
export function useCompareSides(onLoadError: (message: string) => void) {
  const [sides, setSides] = useState<Record<Side, CompareSide>>({ base: EMPTY_SIDE, compare: EMPTY_SIDE });
  const latest = useRef(sides);
  latest.current = sides;
  // A load that finishes after its side was picked again or cleared is dropped.
  const generation = useRef<Record<Side, number>>({ base: 0, compare: 0 });

  useEffect(() => () => Object.values(latest.current).forEach(release), []);

  const update = (side: Side, next: CompareSide) => setSides((current) => ({ ...current, [side]: next }));

  const pick = useCallback(
    async (side: Side, file: OpenedFile) => {
      const ticket = ++generation.current[side];
      release(latest.current[side]);
      update(side, { ...EMPTY_SIDE, file, loading: true });
      try {
        const document = await loadAskingPassword(file);
        if (generation.current[side] !== ticket) {
          pdfService.releaseDocument(document).catch(() => undefined);
          return;
        }
        update(side, { file, document, pageCount: pdfService.getPageCount(document), loading: false });
      } catch (failure) {
        if (generation.current[side] !== ticket) return;
        files.release(file.fileId).catch(() => undefined);
        update(side, EMPTY_SIDE);
        if (!isCancellation(failure)) onLoadError(`Unable to load the ${SIDE_NAMES[side]} PDF. Please try another file.`);
      }
    },
    [onLoadError],
  );

  const clear = useCallback((side: Side) => {
    ++generation.current[side];
    release(latest.current[side]);
    update(side, EMPTY_SIDE);
  }, []);

  return { sides, pick, clear };
}
