// What a press on the overlay hits, in priority order: a delete button, a
// handle of the selected region, a region's body, or empty space.

import { deleteButtonRect, hitHandle, type Handle } from './controls';
import type { Region } from './effectArea';
import { toDisplayRect } from './frame';
import { rectContains, type PixelPoint, type Points } from './units';

export type PressTarget =
  | { readonly kind: 'delete'; readonly id: string }
  | { readonly kind: 'handle'; readonly id: string; readonly handle: Handle }
  | { readonly kind: 'body'; readonly id: string }
  | { readonly kind: 'empty' };

/** Regions shown on a page: those of the page, or all of them when they apply to every page. */
export function visibleRegions<R extends Region>(
  regions: readonly R[],
  pageIndex: number,
  applyToAllPages: boolean,
): R[] {
  return applyToAllPages ? [...regions] : regions.filter((region) => region.page === pageIndex);
}

export interface PressContext {
  /** The visible regions, in list (drawing) order. */
  readonly regions: readonly Region[];
  readonly selectedId: string | null | undefined;
  readonly scale: number;
  readonly visualHeight: Points;
  readonly lockAspectRatio: boolean;
}

export function hitTestPress(point: PixelPoint, context: PressContext): PressTarget {
  const { regions, selectedId, scale, visualHeight, lockAspectRatio } = context;
  const displayed = regions.map((region) => ({ id: region.id, rect: toDisplayRect(region, visualHeight, scale) }));

  // Where buttons of overlapping regions coincide, the earlier region goes.
  const deleted = displayed.find(({ rect }) => rectContains(deleteButtonRect(rect), point));
  if (deleted) return { kind: 'delete', id: deleted.id };

  const selected = displayed.find(({ id }) => id === selectedId);
  if (selected) {
    const handle = hitHandle(selected.rect, point, lockAspectRatio);
    if (handle) return { kind: 'handle', id: selected.id, handle };
  }

  // The region drawn last lies on top.
  for (let i = displayed.length - 1; i >= 0; i--) {
    if (rectContains(displayed[i].rect, point)) return { kind: 'body', id: displayed[i].id };
  }
  return { kind: 'empty' };
}
