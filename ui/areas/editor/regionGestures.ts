// What the editor does with a press, a drag and a release. Everything is
// worked out in the visual frame (the page as seen); records reach the owner in
// the records' own space through the record frame. The editor keeps no
// regions: every change is a notification to the owner.

import type { Handle } from '../geometry/controls';
import type { Region } from '../geometry/effectArea';
import { toDisplayRect } from '../geometry/frame';
import { hitTestPress, visibleRegions } from '../geometry/hitTest';
import type { RecordFrame } from '../geometry/recordFrame';
import { rectFromRubberBand, rubberBandRect } from '../geometry/rubberBand';
import { dragDelta, moveRect, resizeRect } from '../geometry/transform';
import type { PixelPoint, PixelRect, PointRect, Points } from '../geometry/units';

export type Gesture<R extends Region> =
  | { readonly mode: 'none' }
  | { readonly mode: 'drawing'; readonly start: PixelPoint; readonly current: PixelPoint }
  | { readonly mode: 'moving'; readonly start: PixelPoint; readonly record: R; readonly rect: PointRect }
  | {
      readonly mode: 'resizing';
      readonly start: PixelPoint;
      readonly record: R;
      readonly rect: PointRect;
      readonly handle: Handle;
    };

export const NO_GESTURE = { mode: 'none' } as const;

export interface EditorCallbacks<R extends Region> {
  readonly onRegionSelect?: (id: string | null) => void;
  readonly onAddRegion?: (record: R) => void;
  readonly onUpdateRegion?: (record: R) => void;
  readonly onRemoveRegion?: (id: string) => void;
  readonly createRegion?: (x: Points, y: Points, width: Points, height: Points) => R;
  readonly onEmptyTap?: (x: Points, y: Points) => void;
}

export interface EditorContext<R extends Region> extends EditorCallbacks<R> {
  /** 1-based page number. */
  readonly page: number;
  readonly scale: number;
  readonly frame: RecordFrame;
  readonly regions: readonly R[];
  readonly selectedRegionId: string | null | undefined;
  /** Points when resizing, display pixels when drawing. */
  readonly minRegionSize: number;
  readonly applyToAllPages: boolean;
  readonly enableDrawing: boolean;
  readonly lockAspectRatio: boolean;
}

/** A visible region with its rectangle as seen (points) and on the overlay (display pixels). */
export interface ShownRegion<R extends Region> {
  readonly record: R;
  readonly visualRect: PointRect;
  readonly rect: PixelRect;
}

/** The regions this page shows, in list order. */
export function shownRegions<R extends Region>(context: EditorContext<R>): ShownRegion<R>[] {
  const { regions, page, applyToAllPages, frame, scale } = context;
  return visibleRegions(regions, page - 1, applyToAllPages).map((record) => {
    const visualRect = frame.toVisual(record);
    return { record, visualRect, rect: toDisplayRect(visualRect, frame.visual.height, scale) };
  });
}

/** Starts the gesture a press on the overlay begins (read-only overlays never call this). */
export function pressRegion<R extends Region>(point: PixelPoint, context: EditorContext<R>): Gesture<R> {
  const shown = shownRegions(context);
  const target = hitTestPress(point, {
    regions: shown.map(({ record, visualRect }) => ({ id: record.id, page: record.page, ...visualRect })),
    selectedId: context.selectedRegionId,
    scale: context.scale,
    visualHeight: context.frame.visual.height,
    lockAspectRatio: context.lockAspectRatio,
  });
  const find = (id: string) => shown.find(({ record }) => record.id === id)!;

  switch (target.kind) {
    case 'delete':
      context.onRemoveRegion?.(target.id);
      context.onRegionSelect?.(null);
      return NO_GESTURE;
    case 'handle': {
      const { record, visualRect } = find(target.id);
      return { mode: 'resizing', start: point, record, rect: visualRect, handle: target.handle };
    }
    case 'body': {
      const { record, visualRect } = find(target.id);
      context.onRegionSelect?.(target.id);
      return { mode: 'moving', start: point, record, rect: visualRect };
    }
    case 'empty':
      context.onRegionSelect?.(null);
      // Drawing needs a factory that turns the rectangle into a record.
      if (context.enableDrawing && context.createRegion) return { mode: 'drawing', start: point, current: point };
      if (context.onEmptyTap) {
        const { x, y } = context.frame.pointToRecord(point.x / context.scale, context.frame.visual.height - point.y / context.scale);
        context.onEmptyTap(x, y);
      }
      return NO_GESTURE;
  }
}

/** Follows the pointer: the band grows, or the moved or resized record is reported. */
export function dragRegion<R extends Region>(gesture: Gesture<R>, point: PixelPoint, context: EditorContext<R>): Gesture<R> {
  if (gesture.mode === 'none') return gesture;
  if (gesture.mode === 'drawing') return { ...gesture, current: point };

  const { dx, dy } = dragDelta(gesture.start, point, context.scale);
  const rect =
    gesture.mode === 'moving'
      ? moveRect(gesture.rect, dx, dy, context.frame.visual)
      : resizeRect(gesture.rect, gesture.handle, dx, dy, {
          lockAspectRatio: context.lockAspectRatio,
          minSize: context.minRegionSize,
        });
  context.onUpdateRegion?.({ ...gesture.record, ...context.frame.toRecord(rect) });
  return gesture;
}

/** Ends the gesture; a band large enough becomes a new region. */
export function releaseRegion<R extends Region>(gesture: Gesture<R>, context: EditorContext<R>): Gesture<R> {
  if (gesture.mode !== 'drawing' || !context.createRegion) return NO_GESTURE;
  const rect = rectFromRubberBand(
    rubberBandRect(gesture.start, gesture.current),
    context.scale,
    context.frame.visual.height,
    context.minRegionSize,
  );
  if (rect) {
    const { x, y, width, height } = context.frame.toRecord(rect);
    const record = context.createRegion(x, y, width, height);
    context.onAddRegion?.(record);
    context.onRegionSelect?.(record.id);
  }
  return NO_GESTURE;
}

/**
 * Moves the selected region on this page by `dx`, `dy` points (y up, as seen), kept on the page
 * as a drag would keep it. False when no region of this page is selected.
 */
export function nudgeRegion<R extends Region>(dx: Points, dy: Points, context: EditorContext<R>): boolean {
  const selected = shownRegions(context).find(({ record }) => record.id === context.selectedRegionId);
  if (!selected) return false;
  const rect = moveRect(selected.visualRect, dx, dy, context.frame.visual);
  context.onUpdateRegion?.({ ...selected.record, ...context.frame.toRecord(rect) });
  return true;
}

/** The region after the selected one on this page (the first after the last), for choosing by keyboard. */
export function nextRegionId<R extends Region>(context: EditorContext<R>): string | undefined {
  const shown = shownRegions(context);
  if (shown.length === 0) return undefined;
  const current = shown.findIndex(({ record }) => record.id === context.selectedRegionId);
  return shown[(current + 1) % shown.length].record.id;
}

/** The band to paint while drawing. */
export function gestureRubberBand<R extends Region>(gesture: Gesture<R>): PixelRect | undefined {
  return gesture.mode === 'drawing' ? rubberBandRect(gesture.start, gesture.current) : undefined;
}
