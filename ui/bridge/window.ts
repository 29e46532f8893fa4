import { hostEvents, type UnlistenFn } from './events';
import {
  LogicalPosition,
  LogicalSize,
  PhysicalPosition,
  PhysicalSize,
} from './geometry';
import { invoke } from './transport';

interface SizeRecord {
  width: number;
  height: number;
}

interface PositionRecord {
  x: number;
  y: number;
}

/** The main window of the host. Sizes and positions it reports are in physical pixels. */
export interface AppWindow {
  innerSize(): Promise<PhysicalSize>;
  outerSize(): Promise<PhysicalSize>;
  innerPosition(): Promise<PhysicalPosition>;
  outerPosition(): Promise<PhysicalPosition>;
  scaleFactor(): Promise<number>;
  isMaximized(): Promise<boolean>;
  maximize(): Promise<void>;
  unmaximize(): Promise<void>;
  minimize(): Promise<void>;
  setSize(size: LogicalSize | PhysicalSize): Promise<void>;
  setPosition(position: LogicalPosition | PhysicalPosition): Promise<void>;
  /** The handler runs after each resize with the new inner size. */
  onResized(handler: (size: PhysicalSize) => void): UnlistenFn;
  /** The handler runs after each move with the new outer position (the one setPosition takes). */
  onMoved(handler: (position: PhysicalPosition) => void): UnlistenFn;
}

function windowCall<T>(operation: string, args: object = {}): Promise<T> {
  return invoke<T>('window', operation, args);
}

async function size(operation: string): Promise<PhysicalSize> {
  const { width, height } = await windowCall<SizeRecord>(operation);
  return new PhysicalSize(width, height);
}

async function position(operation: string): Promise<PhysicalPosition> {
  const { x, y } = await windowCall<PositionRecord>(operation);
  return new PhysicalPosition(x, y);
}

const mainWindow: AppWindow = {
  innerSize: () => size('inner_size'),
  outerSize: () => size('outer_size'),
  innerPosition: () => position('inner_position'),
  outerPosition: () => position('outer_position'),
  scaleFactor: () => windowCall('scale_factor'),
  isMaximized: () => windowCall('is_maximized'),
  maximize: () => windowCall('maximize'),
  unmaximize: () => windowCall('unmaximize'),
  minimize: () => windowCall('minimize'),
  setSize: ({ width, height, logical }) => windowCall('set_size', { width, height, logical }),
  setPosition: ({ x, y, logical }) => windowCall('set_position', { x, y, logical }),
  onResized: (handler) =>
    hostEvents.listen('resized', ({ payload }) => {
      const { width, height } = payload as SizeRecord;
      handler(new PhysicalSize(width, height));
    }),
  onMoved: (handler) =>
    hostEvents.listen('moved', ({ payload }) => {
      const { x, y } = payload as PositionRecord;
      handler(new PhysicalPosition(x, y));
    }),
};

export function currentWindow(): AppWindow {
  return mainWindow;
}
