import { useEffect } from 'react';

/**
 * A file dropped anywhere but on an upload area is ignored. Left to itself the browser would
 * open the dropped file in place of the interface, ending the session and losing the work; the
 * upload areas take their own drops before these reach the window.
 */
export function useIgnoreStrayDrops() {
  useEffect(() => {
    const ignore = (event: DragEvent) => event.preventDefault();
    window.addEventListener('dragover', ignore);
    window.addEventListener('drop', ignore);
    return () => {
      window.removeEventListener('dragover', ignore);
      window.removeEventListener('drop', ignore);
    };
  }, []);
}
