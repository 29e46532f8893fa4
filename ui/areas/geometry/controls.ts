// Positions of the controls drawn on a region in the overlay: the delete
// button and the resize handles. All in display pixels.

import type { DisplayPixels, PixelPoint, PixelRect } from './units';

export type CornerHandle = 'nw' | 'ne' | 'sw' | 'se';
export type EdgeHandle = 'n' | 's' | 'e' | 'w';
export type Handle = CornerHandle | EdgeHandle;

/** The order handles are tested in. */
export const HANDLE_ORDER: readonly Handle[] = ['nw', 'ne', 'sw', 'se', 'n', 's', 'e', 'w'];
export const CORNER_HANDLES: readonly CornerHandle[] = ['nw', 'ne', 'sw', 'se'];

export const DELETE_BUTTON_SIZE: DisplayPixels = 24;
/** The delete button's top-left is this far left of the right edge and below the top edge. */
export const DELETE_BUTTON_INSET_RIGHT: DisplayPixels = 28;
export const DELETE_BUTTON_INSET_TOP: DisplayPixels = 4;
/** The cross is drawn from this far inside each corner of the button. */
export const DELETE_CROSS_INSET: DisplayPixels = 6;
export const HANDLE_SIZE: DisplayPixels = 8;
/** A handle is hit within this distance of its point on both axes. */
export const HANDLE_HIT_DISTANCE: DisplayPixels = 14;

export function isCornerHandle(handle: Handle): handle is CornerHandle {
  return (CORNER_HANDLES as readonly Handle[]).includes(handle);
}

export function deleteButtonRect(region: PixelRect): PixelRect {
  return {
    x: region.x + region.width - DELETE_BUTTON_INSET_RIGHT,
    y: region.y + DELETE_BUTTON_INSET_TOP,
    width: DELETE_BUTTON_SIZE,
    height: DELETE_BUTTON_SIZE,
  };
}

/** The two strokes of the button's cross, each from one corner to the opposite, 6 pixels inside. */
export function deleteCrossLines(button: PixelRect): [PixelPoint, PixelPoint][] {
  const left = button.x + DELETE_CROSS_INSET;
  const right = button.x + button.width - DELETE_CROSS_INSET;
  const top = button.y + DELETE_CROSS_INSET;
  const bottom = button.y + button.height - DELETE_CROSS_INSET;
  return [
    [{ x: left, y: top }, { x: right, y: bottom }],
    [{ x: right, y: top }, { x: left, y: bottom }],
  ];
}

/** The point each handle sits on: the corners and edge midpoints of the region. */
export function handlePoint(region: PixelRect, handle: Handle): PixelPoint {
  const left = region.x;
  const right = region.x + region.width;
  const top = region.y;
  const bottom = region.y + region.height;
  const centreX = left + region.width / 2;
  const centreY = top + region.height / 2;
  switch (handle) {
    case 'nw':
      return { x: left, y: top };
    case 'ne':
      return { x: right, y: top };
    case 'sw':
      return { x: left, y: bottom };
    case 'se':
      return { x: right, y: bottom };
    case 'n':
      return { x: centreX, y: top };
    case 's':
      return { x: centreX, y: bottom };
    case 'e':
      return { x: right, y: centreY };
    case 'w':
      return { x: left, y: centreY };
  }
}

/** The handles a region offers, in test order; with the aspect ratio locked only the corners. */
export function activeHandles(lockAspectRatio: boolean): readonly Handle[] {
  return lockAspectRatio ? CORNER_HANDLES : HANDLE_ORDER;
}

/** The 8 by 8 squares to paint, centred on the handle points. */
export function handleSquares(region: PixelRect, lockAspectRatio: boolean): PixelRect[] {
  return activeHandles(lockAspectRatio).map((handle) => {
    const centre = handlePoint(region, handle);
    return { x: centre.x - HANDLE_SIZE / 2, y: centre.y - HANDLE_SIZE / 2, width: HANDLE_SIZE, height: HANDLE_SIZE };
  });
}

/** The first handle, in test order, within reach of the point. */
export function hitHandle(region: PixelRect, point: PixelPoint, lockAspectRatio: boolean): Handle | undefined {
  return activeHandles(lockAspectRatio).find((handle) => {
    const centre = handlePoint(region, handle);
    return Math.abs(point.x - centre.x) <= HANDLE_HIT_DISTANCE && Math.abs(point.y - centre.y) <= HANDLE_HIT_DISTANCE;
  });
}
