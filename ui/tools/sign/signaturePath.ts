// The signature as drawn (strokes of pad pixels) and as kept (a path of
// "M x y" / "L x y" commands in the unit square, y downwards).

export interface Point {
  x: number;
  y: number;
}

export type Stroke = Point[];

/** Size of the pad's drawing surface in pixels. */
export const PAD_WIDTH = 500;
export const PAD_HEIGHT = 250;
/** Room left around the drawing's bounding box before normalising. */
const PADDING = 5;
/** A saved signature is shown again this wide on the pad. */
const REDRAW_WIDTH = 400;

export interface NormalizedSignature {
  path: string;
  aspectRatio: number;
}

/** The strokes as a unit-square path plus the drawing's width / height. */
export function normalizeStrokes(strokes: readonly Stroke[]): NormalizedSignature {
  const points = strokes.flat();
  if (points.length === 0) return { path: '', aspectRatio: 1 };
  const minX = Math.min(...points.map((p) => p.x)) - PADDING;
  const minY = Math.min(...points.map((p) => p.y)) - PADDING;
  const maxX = Math.max(...points.map((p) => p.x)) + PADDING;
  const maxY = Math.max(...points.map((p) => p.y)) + PADDING;
  const width = maxX - minX;
  const height = maxY - minY || 1;
  const coordinate = (point: Point) => `${((point.x - minX) / width).toFixed(3)} ${((point.y - minY) / height).toFixed(3)}`;
  let path = '';
  for (const stroke of strokes) {
    stroke.forEach((point, index) => {
      path += `${index === 0 ? 'M' : 'L'} ${coordinate(point)} `;
    });
  }
  return { path: path.trim(), aspectRatio: width / height };
}

/** The strokes of a path, in unit-square coordinates. Commands without two numbers are skipped. */
export function parseSignaturePath(path: string): Stroke[] {
  const strokes: Stroke[] = [];
  const commands = path.match(/[ML][^ML]*/g) ?? [];
  for (const command of commands) {
    const [x, y] = command.slice(1).trim().split(/\s+/).map(Number);
    if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
    if (command[0] === 'M' || strokes.length === 0) strokes.push([]);
    strokes[strokes.length - 1].push({ x, y });
  }
  return strokes;
}

/** A saved path placed back on the pad: 400 pixels wide, centred vertically. */
export function strokesOnPad(path: string, aspectRatio: number): Stroke[] {
  const height = REDRAW_WIDTH / aspectRatio;
  const top = (PAD_HEIGHT - height) / 2;
  const left = (PAD_WIDTH - REDRAW_WIDTH) / 2;
  return parseSignaturePath(path).map((stroke) =>
    stroke.map((point) => ({ x: point.x * REDRAW_WIDTH + left, y: point.y * height + top })),
  );
}

/** Draws the path stretched over a rectangle of the context (the placement or the preview box). */
export function traceSignature(
  context: CanvasRenderingContext2D,
  strokes: readonly Stroke[],
  rect: { x: number; y: number; width: number; height: number },
): void {
  context.beginPath();
  for (const stroke of strokes) {
    stroke.forEach((point, index) => {
      const x = rect.x + point.x * rect.width;
      const y = rect.y + point.y * rect.height;
      if (index === 0) context.moveTo(x, y);
      else context.lineTo(x, y);
    });
  }
}
