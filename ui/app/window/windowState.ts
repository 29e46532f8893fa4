export interface WindowState {
  /** Inner size, and outer position (the window's frame, where setPosition puts it), in physical pixels. */
  width: number;
  height: number;
  x: number;
  y: number;
  maximized: boolean;
}

const MIN_WIDTH = 400;
const MIN_HEIGHT = 300;
const MIN_COORDINATE = -2000;
const MAX_COORDINATE = 10000;

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const onSomeScreen = (value: number) => value >= MIN_COORDINATE && value <= MAX_COORDINATE;

/** Large enough to use and on a plausible screen; anything else is neither stored nor applied. */
export function isValidWindowState(value: unknown): value is WindowState {
  if (!value || typeof value !== 'object') return false;
  const { width, height, x, y } = value as Record<string, unknown>;
  return (
    isNumber(width) &&
    isNumber(height) &&
    isNumber(x) &&
    isNumber(y) &&
    width >= MIN_WIDTH &&
    height >= MIN_HEIGHT &&
    onSomeScreen(x) &&
    onSomeScreen(y)
  );
}
