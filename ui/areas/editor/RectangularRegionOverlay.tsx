import { useLayoutEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { arrowKeyMove } from '../geometry/arrowKeys';
import type { Region } from '../geometry/effectArea';
import { overlaySize, type PageDimensions } from '../geometry/frame';
import { cursorForGesture } from '../geometry/gesture';
import { recordFrame } from '../geometry/recordFrame';
import { MIN_REGION_SIZE } from '../geometry/transform';
import type { PixelPoint } from '../geometry/units';
import { paintOverlay, type RegionContentPainter, type RegionStyleOverride } from './paintOverlay';
import {
  dragRegion,
  gestureRubberBand,
  nextRegionId,
  NO_GESTURE,
  nudgeRegion,
  pressRegion,
  releaseRegion,
  shownRegions,
  type EditorCallbacks,
  type EditorContext,
  type Gesture,
} from './regionGestures';

/**
 * The rectangle editor laid over one rendered page.
 *
 * Wiring: put it in a `position: relative` box of the page's display size, after the page
 * image; it covers the box from the top-left corner. The owner keeps the records and passes
 * them back in `regions`; every change comes out through a callback.
 *
 * - `page`: 1-based page number; only records whose 0-based `page` is `page - 1` are shown
 *   and edited, unless `applyToAllPages`.
 * - `scale`: display pixels per point. `dimensions`: page width and height in points and its
 *   rotation in degrees.
 * - Rotation: with rotation 0, `width` x `height` is the page as seen and records are in that
 *   frame (origin bottom-left, y up). With a quarter turn, pass the page's unrotated size and
 *   its rotation: the editor shows and edits the page as seen (width and height exchanged for
 *   90 and 270) and records, in and out (including `createRegion` and `onEmptyTap`), are in
 *   the page's unrotated space, so an area covers the content it was drawn over.
 * - `regions`, `selectedRegionId`; `onRegionSelect(id | null)`, `onAddRegion(record)`,
 *   `onUpdateRegion(record)` (on every pointer move while moving or resizing),
 *   `onRemoveRegion(id)`.
 * - `createRegion(x, y, width, height)`: turns a drawn rectangle (points) into a record;
 *   without it nothing can be drawn.
 * - `renderRegionStyle(record, isSelected)`: fill colour, stroke colour and line width
 *   (0: no outline) in place of the defaults. `renderRegionContent(context, record, rect)`:
 *   paints the inside (rect in display pixels, drawing clipped to it) instead of the fill.
 * - `minRegionSize` (10): smallest resize in points and smallest drawn band in display pixels.
 * - `enableDrawing` (true), `lockAspectRatio` (false: corner handles only, ratio kept),
 *   `isReadOnly` (false: no interaction, no delete buttons, no handles),
 *   `onEmptyTap(x, y)`: a press on empty space when drawing is off, in points.
 * - Keyboard (unless read-only): the overlay takes focus; Enter or Space selects the page's next
 *   region, the arrow keys move the selected one by a point (ten with Shift), Delete removes
 *   it and Escape clears the selection.
 * - `label`: what the overlay is called for a screen reader (by default "Areas on page N").
 */
export interface RectangularRegionOverlayProps<R extends Region> extends EditorCallbacks<R> {
  readonly page: number;
  readonly scale: number;
  readonly dimensions: PageDimensions;
  readonly regions: readonly R[];
  readonly selectedRegionId?: string | null;
  readonly renderRegionStyle?: RegionStyleOverride<R>;
  readonly renderRegionContent?: RegionContentPainter<R>;
  readonly minRegionSize?: number;
  readonly applyToAllPages?: boolean;
  readonly enableDrawing?: boolean;
  readonly lockAspectRatio?: boolean;
  readonly isReadOnly?: boolean;
  readonly label?: string;
}

function pointerPosition(event: PointerEvent<HTMLCanvasElement>): PixelPoint {
  const bounds = event.currentTarget.getBoundingClientRect();
  return { x: event.clientX - bounds.left, y: event.clientY - bounds.top };
}

export function RectangularRegionOverlay<R extends Region>(props: RectangularRegionOverlayProps<R>) {
  const {
    page,
    scale,
    dimensions,
    selectedRegionId,
    renderRegionStyle,
    renderRegionContent,
    minRegionSize = MIN_REGION_SIZE,
    applyToAllPages = false,
    enableDrawing = true,
    lockAspectRatio = false,
    isReadOnly = false,
  } = props;

  const canvasRef = useRef<HTMLCanvasElement>(null);
  // The ref answers pointer events at once; the state repaints and sets the cursor.
  const gestureRef = useRef<Gesture<R>>(NO_GESTURE);
  const [gesture, setGestureState] = useState<Gesture<R>>(NO_GESTURE);
  const setGesture = (next: Gesture<R>) => {
    gestureRef.current = next;
    setGestureState(next);
  };

  const frame = recordFrame(dimensions);
  const size = overlaySize(frame.visual, scale, typeof window === 'undefined' ? undefined : window.devicePixelRatio);
  const context: EditorContext<R> = {
    ...props,
    frame,
    selectedRegionId,
    minRegionSize,
    applyToAllPages,
    enableDrawing,
    lockAspectRatio,
  };
  const shown = shownRegions(context);
  const rubberBand = gestureRubberBand(gesture);

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    const painter = canvas?.getContext('2d');
    if (!painter) return;
    painter.setTransform(size.ratio, 0, 0, size.ratio, 0, 0);
    paintOverlay(painter, {
      width: size.width,
      height: size.height,
      regions: shown,
      selectedId: selectedRegionId,
      isReadOnly,
      lockAspectRatio,
      rubberBand,
      renderRegionStyle,
      renderRegionContent,
    });
  });

  const onPointerDown = (event: PointerEvent<HTMLCanvasElement>) => {
    if (isReadOnly || !event.isPrimary || event.button !== 0) return;
    setGesture(pressRegion(pointerPosition(event), context));
  };
  const onPointerMove = (event: PointerEvent<HTMLCanvasElement>) => {
    if (gestureRef.current.mode === 'none' || !event.isPrimary) return;
    setGesture(dragRegion(gestureRef.current, pointerPosition(event), context));
  };
  // Release, and leaving the overlay, end the gesture; a drawing in progress is completed.
  const onPointerEnd = (event: PointerEvent<HTMLCanvasElement>) => {
    if (gestureRef.current.mode === 'none' || !event.isPrimary) return;
    setGesture(releaseRegion(gestureRef.current, context));
  };

  const onKeyDown = (event: KeyboardEvent<HTMLCanvasElement>) => {
    if (isReadOnly || gestureRef.current.mode !== 'none') return;
    const move = arrowKeyMove(event.key, event.shiftKey);
    let handled = false;
    if (move) handled = nudgeRegion(move.dx, move.dy, context);
    else if (event.key === 'Enter' || event.key === ' ') {
      const next = nextRegionId(context);
      if (next !== undefined) props.onRegionSelect?.(next);
      handled = next !== undefined;
    } else if ((event.key === 'Delete' || event.key === 'Backspace') && selectedOnPage) {
      props.onRemoveRegion?.(selectedOnPage);
      props.onRegionSelect?.(null);
      handled = true;
    } else if (event.key === 'Escape' && selectedOnPage) {
      props.onRegionSelect?.(null);
      handled = true;
    }
    // Keys used here must not scroll the page list underneath.
    if (handled) event.preventDefault();
  };
  const selectedOnPage = shown.find(({ record }) => record.id === selectedRegionId)?.record.id;

  return (
    <canvas
      ref={canvasRef}
      role={isReadOnly ? undefined : 'application'}
      aria-label={isReadOnly ? undefined : (props.label ?? `Areas on page ${page}`)}
      tabIndex={isReadOnly ? undefined : 0}
      onKeyDown={onKeyDown}
      className="focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-600"
      data-testid="region-overlay"
      data-page={page}
      width={size.rasterWidth}
      height={size.rasterHeight}
      style={{
        position: 'absolute',
        left: 0,
        top: 0,
        width: size.width,
        height: size.height,
        cursor: cursorForGesture(gesture.mode),
        // Dragging draws or moves regions instead of scrolling or selecting text.
        touchAction: isReadOnly ? 'auto' : 'none',
        userSelect: 'none',
        pointerEvents: isReadOnly ? 'none' : 'auto',
      }}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerEnd}
      onPointerLeave={onPointerEnd}
      onPointerCancel={onPointerEnd}
    />
  );
}
