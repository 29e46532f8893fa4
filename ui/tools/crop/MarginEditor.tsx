import { useEffect, useRef, useState, type KeyboardEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { arrowKeyMove } from '../../areas/geometry/arrowKeys';
import type { CropBounds, DisplayUnit } from '../../app/state';
import {
  clientToPagePoint,
  CoordinateConversionError,
  dragMargin,
  GRAB_ZONE_WIDTH,
  MARGIN_EDGES,
  marginLinePositions,
  MIN_VISIBLE_POINTS,
  nudgeMargin,
  scaleFactors,
  type MarginEdge,
  type Size,
} from './marginGeometry';
import { MarginMeasurement } from './MarginMeasurement';

interface MarginEditorProps {
  bounds: CropBounds;
  /** The page at scale 1 as displayed (rotation applied), in points. */
  pageSize: Size;
  /** The page on screen, in display pixels. */
  displaySize: Size;
  unit: DisplayUnit;
  onChange: (bounds: CropBounds) => void;
}

const EDGE_NAMES: Record<MarginEdge, string> = { left: 'left', right: 'right', top: 'top', bottom: 'bottom' };
const EDGE_LABELS: Record<MarginEdge, string> = {
  left: 'Left margin adjustment',
  right: 'Right margin adjustment',
  top: 'Top margin adjustment',
  bottom: 'Bottom margin adjustment',
};

const OPPOSITE_EDGES: Record<MarginEdge, MarginEdge> = { left: 'right', right: 'left', top: 'bottom', bottom: 'top' };

/** Window events after which a drag must not go on: the pointer may have gone for good. */
const DRAG_ENDING_WINDOW_EVENTS = ['orientationchange', 'resize'] as const;

function isVertical(edge: MarginEdge) {
  return edge === 'left' || edge === 'right';
}

/** The four draggable margins over one rendered page, with shading and measurements. */
export function MarginEditor({ bounds, pageSize, displaySize, unit, onChange }: MarginEditorProps) {
  const editorRef = useRef<HTMLDivElement | null>(null);
  const [dragging, setDragging] = useState<MarginEdge | null>(null);
  const [hovered, setHovered] = useState<MarginEdge | null>(null);
  const factors = scaleFactors(displaySize, pageSize);
  const lines = marginLinePositions(bounds, displaySize, factors);

  // The document-wide listeners read the newest values without being re-attached on every move.
  const latest = useRef({ bounds, pageSize, factors, onChange });
  latest.current = { bounds, pageSize, factors, onChange };

  useEffect(() => {
    if (!dragging) return;
    const move = (event: PointerEvent) => {
      const editor = editorRef.current;
      if (!editor) return;
      const { bounds: current, pageSize: page, factors: scale, onChange: report } = latest.current;
      try {
        const point = clientToPagePoint(event.clientX, event.clientY, editor.getBoundingClientRect(), scale);
        report(dragMargin(current, dragging, point, page));
      } catch (error) {
        if (!(error instanceof CoordinateConversionError)) throw error;
      }
    };
    const end = () => setDragging(null);
    const endWhenHidden = () => {
      if (document.visibilityState === 'hidden') end();
    };
    document.addEventListener('pointermove', move);
    document.addEventListener('pointerup', end);
    document.addEventListener('pointercancel', end);
    document.addEventListener('visibilitychange', endWhenHidden);
    DRAG_ENDING_WINDOW_EVENTS.forEach((name) => window.addEventListener(name, end));
    return () => {
      document.removeEventListener('pointermove', move);
      document.removeEventListener('pointerup', end);
      document.removeEventListener('pointercancel', end);
      document.removeEventListener('visibilitychange', endWhenHidden);
      DRAG_ENDING_WINDOW_EVENTS.forEach((name) => window.removeEventListener(name, end));
    };
  }, [dragging]);

  const startDrag = (edge: MarginEdge) => (event: ReactPointerEvent) => {
    event.preventDefault();
    event.stopPropagation();
    setDragging(edge);
  };

  // The arrow keys move a focused line a point at a time, ten with Shift.
  const nudge = (edge: MarginEdge) => (event: KeyboardEvent) => {
    const move = arrowKeyMove(event.key, event.shiftKey);
    if (!move) return;
    event.preventDefault();
    onChange(nudgeMargin(bounds, edge, move.dx, move.dy, pageSize));
  };
  const [focused, setFocused] = useState<MarginEdge | null>(null);

  const { width, height } = displaySize;
  const shades = [
    { left: 0, top: 0, width: lines.left, height },
    { left: lines.right, top: 0, width: width - lines.right, height },
    { left: lines.left, top: 0, width: lines.right - lines.left, height: lines.top },
    { left: lines.left, top: lines.bottom, width: lines.right - lines.left, height: height - lines.bottom },
  ];

  return (
    <div ref={editorRef} className="absolute left-0 top-0 select-none" style={{ width, height }} data-testid="margin-editor">
      {shades.map((shade, index) => (
        <div key={index} className="pointer-events-none absolute bg-gray-500/40" style={shade} />
      ))}

      {MARGIN_EDGES.map((edge) => {
        const active = dragging === edge || focused === edge;
        const emphasis = active ? 'bg-blue-700' : 'bg-blue-500';
        const thickness = active ? 4 : hovered === edge ? 2 : 1;
        const vertical = isVertical(edge);
        const extent = vertical ? pageSize.width : pageSize.height;
        const opposite = bounds[OPPOSITE_EDGES[edge]];
        const zone = vertical
          ? { left: lines[edge] - GRAB_ZONE_WIDTH / 2, top: 0, width: GRAB_ZONE_WIDTH, height }
          : { left: 0, top: lines[edge] - GRAB_ZONE_WIDTH / 2, width, height: GRAB_ZONE_WIDTH };
        return (
          <div
            key={edge}
            role="separator"
            aria-orientation={vertical ? 'vertical' : 'horizontal'}
            aria-label={EDGE_LABELS[edge]}
            aria-valuenow={Math.round(bounds[edge])}
            aria-valuemin={0}
            aria-valuemax={Math.max(0, Math.round(extent - opposite - MIN_VISIBLE_POINTS))}
            aria-valuetext={`${Math.round(bounds[edge])} points`}
            tabIndex={0}
            title={`Drag to adjust ${EDGE_NAMES[edge]} margin`}
            className={`absolute z-10 flex items-center justify-center focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-700 ${vertical ? 'cursor-ew-resize' : 'cursor-ns-resize'}`}
            style={{ ...zone, touchAction: 'none' }}
            onKeyDown={nudge(edge)}
            onFocus={() => setFocused(edge)}
            onBlur={() => setFocused((current) => (current === edge ? null : current))}
            onPointerDown={startDrag(edge)}
            onPointerEnter={() => setHovered(edge)}
            onPointerLeave={() => setHovered((current) => (current === edge ? null : current))}
          >
            <div className={emphasis} style={vertical ? { width: thickness, height: '100%' } : { height: thickness, width: '100%' }} />
          </div>
        );
      })}

      <MarginMeasurement
        bounds={bounds}
        lines={lines}
        displaySize={displaySize}
        factors={factors}
        unit={unit}
        highlighted={dragging ?? focused ?? hovered}
      />
    </div>
  );
}
