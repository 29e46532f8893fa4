import { useEffect, useRef } from 'react';
import { files } from '../../bridge';
import { useAppContext } from './AppContext';

/**
 * Releases the engine's copy of a file or parsed document once the application state no longer
 * holds it (another file opened, a chained result taken in, the state reset). Without this the
 * engine keeps every document opened during a run until the page closes.
 *
 * The comparison runs after React has applied a whole handler, so the header's tool switch
 * (reset, then the same file and document again) releases nothing.
 */
export function useReleaseReplacedHandles(): void {
  const { state } = useAppContext();
  const held = useRef({ file: state.pdfFile, document: state.pdfDocument });

  useEffect(() => {
    const previous = held.current;
    held.current = { file: state.pdfFile, document: state.pdfDocument };
    // A failed release only leaves memory in the engine until the session ends: nothing to tell.
    if (previous.file && previous.file.fileId !== state.pdfFile?.fileId) {
      files.release(previous.file.fileId).catch(() => undefined);
    }
    if (previous.document && previous.document.documentId !== state.pdfDocument?.documentId) {
      previous.document.release().catch(() => undefined);
    }
  }, [state.pdfFile, state.pdfDocument]);
}
