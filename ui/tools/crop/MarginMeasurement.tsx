import type { CropBounds, DisplayUnit } from '../../app/state';
import {
  MARGIN_EDGES,
  marginDisplaySize,
  measurementPlacement,
  type MarginEdge,
  type ScaleFactors,
  type Size,
} from './marginGeometry';
import { formatLength } from './units';

interface MarginMeasurementProps {
  bounds: CropBounds;
  lines: CropBounds;
  displaySize: Size;
  factors: ScaleFactors;
  unit: DisplayUnit;
  highlighted: MarginEdge | null;
}

/** How far a label drawn outside the page sits from the page's edge, in display pixels. */
const LEADER_LENGTH = 20;
const TICK = 4;
const LABEL_GAP = 6;

interface Segment {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

interface DimensionShape {
  line: Segment;
  ticks: Segment[];
  leader: Segment | null;
  label: { x: number; y: number; anchor: 'start' | 'middle' | 'end'; rotate: boolean };
}

/** Where the dimension line, its ticks, the leader and the label of one margin go. */
function dimensionShape(edge: MarginEdge, lines: CropBounds, { width, height }: Size, outside: boolean): DimensionShape {
  const midX = width / 2;
  const midY = height / 2;
  const across = (from: number, to: number): DimensionShape['line'] => ({ x1: from, y1: midY, x2: to, y2: midY });
  const down = (from: number, to: number): DimensionShape['line'] => ({ x1: midX, y1: from, x2: midX, y2: to });
  const vTick = (x: number) => ({ x1: x, y1: midY - TICK, x2: x, y2: midY + TICK });
  const hTick = (y: number) => ({ x1: midX - TICK, y1: y, x2: midX + TICK, y2: y });
  switch (edge) {
    case 'left':
      return {
        line: across(0, lines.left),
        ticks: [vTick(0), vTick(lines.left)],
        leader: outside ? across(-LEADER_LENGTH, 0) : null,
        label: outside
          ? { x: -LEADER_LENGTH - LABEL_GAP, y: midY + 4, anchor: 'end', rotate: false }
          : { x: lines.left / 2, y: midY - LABEL_GAP, anchor: 'middle', rotate: false },
      };
    case 'right':
      return {
        line: across(lines.right, width),
        ticks: [vTick(lines.right), vTick(width)],
        leader: outside ? across(width, width + LEADER_LENGTH) : null,
        label: outside
          ? { x: width + LEADER_LENGTH + LABEL_GAP, y: midY + 4, anchor: 'start', rotate: false }
          : { x: (lines.right + width) / 2, y: midY - LABEL_GAP, anchor: 'middle', rotate: false },
      };
    case 'top':
      return {
        line: down(0, lines.top),
        ticks: [hTick(0), hTick(lines.top)],
        leader: outside ? down(-LEADER_LENGTH, 0) : null,
        label: outside
          ? { x: midX + 4, y: -LEADER_LENGTH - LABEL_GAP, anchor: 'start', rotate: true }
          : { x: midX - LABEL_GAP, y: lines.top / 2, anchor: 'middle', rotate: true },
      };
    case 'bottom':
      return {
        line: down(lines.bottom, height),
        ticks: [hTick(lines.bottom), hTick(height)],
        leader: outside ? down(height, height + LEADER_LENGTH) : null,
        label: outside
          ? { x: midX + 4, y: height + LEADER_LENGTH + LABEL_GAP, anchor: 'end', rotate: true }
          : { x: midX - LABEL_GAP, y: (lines.bottom + height) / 2, anchor: 'middle', rotate: true },
      };
  }
}

/** Dimension lines with the size of each margin; narrow margins are measured outside the page. */
export function MarginMeasurement({ bounds, lines, displaySize, factors, unit, highlighted }: MarginMeasurementProps) {
  return (
    <svg
      className="pointer-events-none absolute left-0 top-0 overflow-visible"
      width={displaySize.width}
      height={displaySize.height}
      aria-hidden="true"
    >
      {MARGIN_EDGES.map((edge) => {
        const placement = measurementPlacement(marginDisplaySize(bounds, edge, factors));
        const { line, ticks, leader, label } = dimensionShape(edge, lines, displaySize, placement === 'outside');
        const active = highlighted === edge;
        const colour = active ? '#1d4ed8' : '#374151';
        return (
          <g key={edge} data-edge={edge} data-placement={placement} stroke={colour} strokeWidth={1}>
            <line {...line} />
            {ticks.map((tick, index) => (
              <line key={index} {...tick} />
            ))}
            {leader && <line {...leader} strokeDasharray="3 3" />}
            <text
              x={label.x}
              y={label.y}
              textAnchor={label.anchor}
              transform={label.rotate ? `rotate(-90 ${label.x} ${label.y})` : undefined}
              fill={colour}
              stroke="white"
              strokeWidth={3}
              paintOrder="stroke"
              fontSize={11}
              fontWeight={active ? 700 : 500}
            >
              {formatLength(bounds[edge], unit)}
            </text>
          </g>
        );
      })}
    </svg>
  );
}
