// The editor's gesture modes and the pointer shape each one shows.

export type GestureMode = 'none' | 'drawing' | 'moving' | 'resizing';

const CURSORS: Record<GestureMode, string> = {
  none: 'default',
  drawing: 'crosshair',
  moving: 'move',
  resizing: 'grab',
};

/** CSS cursor for the gesture; every handle resizes with the same grab cursor. */
export function cursorForGesture(mode: GestureMode): string {
  return CURSORS[mode];
}
