import { currentWindow, PhysicalPosition, PhysicalSize, type AppWindow } from '../../bridge';
import { storageService, type StorageService } from './storageService';
import { isValidWindowState, type WindowState } from './windowState';

const WINDOW_STATE_KEY = 'window-state';
const SAVE_DELAY_MS = 500;
export const WINDOW_STATE_INIT_FAILED = 'WindowStateService initialization failed';

type WindowStorage = Pick<StorageService, 'get' | 'set'>;

/** Reopens the window where the user left it, and remembers where that is after each move or resize. */
export class WindowStateService {
  private started = false;
  private pendingSave: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly storage: WindowStorage = storageService,
    private readonly getWindow: () => AppWindow = currentWindow,
    private readonly saveDelayMs = SAVE_DELAY_MS,
  ) {}

  async initialize(): Promise<void> {
    if (this.started) return;
    this.started = true;

    let window: AppWindow;
    try {
      window = this.getWindow();
    } catch (cause) {
      throw new Error(WINDOW_STATE_INIT_FAILED, { cause });
    }
    await this.restore(window);

    try {
      window.onResized(() => this.scheduleSave(window));
      window.onMoved(() => this.scheduleSave(window));
    } catch {
      // Without events the window still opens where it was; it just forgets later moves.
    }
  }

  private async restore(window: AppWindow): Promise<void> {
    const saved = await this.storage.get<unknown>(WINDOW_STATE_KEY).catch(() => null);
    if (isValidWindowState(saved)) {
      try {
        if (saved.maximized) {
          await window.maximize();
        } else {
          // The host opens the window maximised; a maximised window ignores a new size.
          await window.unmaximize();
          // Physical pixels, as saved, so a scaled display reopens at the same pixel size.
          await window.setSize(new PhysicalSize(saved.width, saved.height));
          await window.setPosition(new PhysicalPosition(saved.x, saved.y));
        }
      } catch {
        await window.maximize().catch(() => {});
      }
      return;
    }
    try {
      await window.maximize();
    } catch (cause) {
      throw new Error(WINDOW_STATE_INIT_FAILED, { cause });
    }
  }

  /** A drag or a resize sends many events; only the state after the last one is saved. */
  private scheduleSave(window: AppWindow): void {
    clearTimeout(this.pendingSave);
    this.pendingSave = setTimeout(() => void this.save(window), this.saveDelayMs);
  }

  private async save(window: AppWindow): Promise<void> {
    try {
      // The outer position is the one setPosition places; the inner one would put the window
      // back lower by its title bar at every start.
      const [size, position, maximized] = await Promise.all([window.innerSize(), window.outerPosition(), window.isMaximized()]);
      const state: WindowState = { width: size.width, height: size.height, x: position.x, y: position.y, maximized };
      if (isValidWindowState(state)) await this.storage.set(WINDOW_STATE_KEY, state);
    } catch {
      // The next move or resize tries again.
    }
  }
}

export const windowStateService = new WindowStateService();
