import type { CSSProperties } from 'react';
import type { BoundingBox, DiffType } from './compareTypes';
import type { Tone } from './useHighlightRegions';

export const HIGHLIGHT_COLOURS: Record<Exclude<DiffType, 'match'>, { fill: string; border: string }> = {
  added: { fill: 'rgba(34,197,94,0.3)', border: 'rgba(34,197,94,0.9)' },
  removed: { fill: 'rgba(239,68,68,0.3)', border: 'rgba(239,68,68,0.9)' },
  changed: { fill: 'rgba(251,191,36,0.35)', border: 'rgba(217,119,6,0.9)' },
};

export const STICKY_COLOURS: Record<Tone, { fill: string; border: string }> = {
  added: { fill: '#bbf7d066', border: '#22c55e99' },
  removed: { fill: '#fecaca66', border: '#ef444499' },
};

export const FLASH_COLOURS: Record<Tone, { fill: string; border: string }> = {
  added: { fill: 'rgba(34,197,94,0.28)', border: 'rgba(34,197,94,0.9)' },
  removed: { fill: 'rgba(239,68,68,0.28)', border: 'rgba(239,68,68,0.9)' },
};

/** A page-fraction box placed over a preview of `width` x `height` pixels. */
export function placed(box: BoundingBox, width: number, height: number): CSSProperties {
  return {
    position: 'absolute',
    left: box.x * width,
    top: box.y * height,
    width: box.width * width,
    height: box.height * height,
  };
}

export function flashStyle(box: BoundingBox, tone: Tone, expanded: boolean, width: number, height: number): CSSProperties {
  const colours = FLASH_COLOURS[tone];
  return {
    ...(expanded ? { position: 'absolute', left: 0, top: 0, width, height } : placed(box, width, height)),
    background: colours.fill,
    border: `2px solid ${colours.border}`,
    boxShadow: '0 0 0 6px rgba(59,130,246,0.25)',
    opacity: expanded ? 0.7 : 0.4,
    transition: 'all 600ms ease-out',
    pointerEvents: 'none',
  };
}
