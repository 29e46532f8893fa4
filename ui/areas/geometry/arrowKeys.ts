// Arrow keys as moves in points: one point a press, ten with Shift. y is upwards, as on the page.

import type { Points } from './units';

export const ARROW_STEP: Points = 1;
export const SHIFTED_ARROW_STEP: Points = 10;

/** The move an arrow key asks for, or undefined for any other key. */
export function arrowKeyMove(key: string, shiftKey: boolean): { dx: Points; dy: Points } | undefined {
  const step = shiftKey ? SHIFTED_ARROW_STEP : ARROW_STEP;
  switch (key) {
    case 'ArrowLeft':
      return { dx: -step, dy: 0 };
    case 'ArrowRight':
      return { dx: step, dy: 0 };
    case 'ArrowUp':
      return { dx: 0, dy: step };
    case 'ArrowDown':
      return { dx: 0, dy: -step };
    default:
      return undefined;
  }
}
