import { useCallback, useEffect, useRef, useState } from 'react';
import type { BoundingBox, Side } from './compareTypes';

export type Tone = 'added' | 'removed';

export interface HighlightRegion {
  id: string;
  target: Side;
  pageNumber: number;
  bbox: BoundingBox;
  tone: Tone;
  /** A flash covers the whole preview while expanded, then shrinks onto its box. */
  expanded?: boolean;
}

const SHRINK_AFTER_MS = 40;
const FLASH_LIFETIME_MS = 3000;

/** Flash regions (short-lived) and the sticky mark each side keeps of its last jump. */
export function useHighlightRegions() {
  const [flashes, setFlashes] = useState<HighlightRegion[]>([]);
  const [sticky, setSticky] = useState<HighlightRegion[]>([]);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  const later = (delay: number, action: () => void) => {
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      action();
    }, delay);
    timers.current.add(timer);
  };

  const flash = useCallback((target: Side, pageNumber: number, bbox: BoundingBox, tone: Tone) => {
    const id = `${target}-${pageNumber}-${Date.now()}`;
    setFlashes((current) => [...current, { id, target, pageNumber, bbox, tone, expanded: true }]);
    setSticky((current) => [
      ...current.filter((region) => region.target !== target),
      { id: `${id}-sticky`, target, pageNumber, bbox, tone },
    ]);
    later(SHRINK_AFTER_MS, () =>
      setFlashes((current) => current.map((region) => (region.id === id ? { ...region, expanded: false } : region))),
    );
    later(FLASH_LIFETIME_MS, () => setFlashes((current) => current.filter((region) => region.id !== id)));
  }, []);

  const clear = useCallback(() => {
    timers.current.forEach(clearTimeout);
    timers.current.clear();
    setFlashes([]);
    setSticky([]);
  }, []);

  useEffect(() => () => timers.current.forEach(clearTimeout), []);

  return { flashes, sticky, flash, clear };
}
