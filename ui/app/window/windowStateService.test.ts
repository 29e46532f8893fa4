import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PhysicalPosition, PhysicalSize, type AppWindow } from '../../bridge';
import { isValidWindowState, type WindowState } from './windowState';
import { WindowStateService } from './windowStateService';

const good: WindowState = { width: 1500, height: 1000, x: 100, y: 50, maximized: false };

describe('isValidWindowState', () => {
  it.each<[string, unknown, boolean]>([
    ['a normal record', good, true],
    ['the smallest size at the far corners', { ...good, width: 400, height: 300, x: -2000, y: 10000 }, true],
    ['width 399', { ...good, width: 399 }, false],
    ['height 299', { ...good, height: 299 }, false],
    ['x below -2000', { ...good, x: -2001 }, false],
    ['y above 10000', { ...good, y: 10001 }, false],
    ['a size that is not a number', { ...good, width: '1500' }, false],
    ['text', 'not json', false],
    ['nothing', null, false],
  ])('%s', (_name, value, expected) => {
    expect(isValidWindowState(value)).toBe(expected);
  });
});

/** The window as the service sees it, with its event handlers kept for the test to fire. */
function fakeWindow(overrides: Partial<AppWindow> = {}) {
  const handlers: Array<() => void> = [];
  const current = { size: new PhysicalSize(1500, 1000), position: new PhysicalPosition(100, 50), maximized: false };
  const window = {
    innerSize: vi.fn(async () => current.size),
    // The client area lies below the frame's title bar.
    innerPosition: vi.fn(async () => new PhysicalPosition(current.position.x + 1, current.position.y + 24)),
    outerPosition: vi.fn(async () => current.position),
    isMaximized: vi.fn(async () => current.maximized),
    maximize: vi.fn(async () => {}),
    unmaximize: vi.fn(async () => {}),
    setSize: vi.fn(async () => {}),
    setPosition: vi.fn(async () => {}),
    onResized: vi.fn((handler: () => void) => (handlers.push(handler), () => {})),
    onMoved: vi.fn((handler: () => void) => (handlers.push(handler), () => {})),
    ...overrides,
  } as unknown as AppWindow & Record<string, ReturnType<typeof vi.fn>>;
  return { window, current, fire: (index = 0) => handlers[index](), handlers };
}

function memoryStorage(saved?: unknown) {
  const data = new Map<string, unknown>(saved === undefined ? [] : [['window-state', saved]]);
  return {
    data,
    get: vi.fn(async (key: string) => data.get(key) ?? null),
    set: vi.fn(async (key: string, value: unknown) => void data.set(key, value)),
  };
}

const start = async (storage: ReturnType<typeof memoryStorage>, window: AppWindow) => {
  const service = new WindowStateService(storage as never, () => window);
  await service.initialize();
  return service;
};

describe('WindowStateService at start', () => {
  it.each<[string, unknown]>([
    ['no record', undefined],
    ['a record 399 wide', { ...good, width: 399 }],
    ['a record far to the left of every screen', { ...good, x: -2500 }],
  ])('maximises the window with %s', async (_name, saved) => {
    const { window } = fakeWindow();
    await start(memoryStorage(saved), window);
    expect(window.maximize).toHaveBeenCalledOnce();
    expect(window.setSize).not.toHaveBeenCalled();
  });

  it('puts the window back at its saved physical size and position', async () => {
    const { window } = fakeWindow();
    await start(memoryStorage(good), window);
    expect(vi.mocked(window.unmaximize)).toHaveBeenCalledBefore(vi.mocked(window.setSize));
    expect(window.setSize).toHaveBeenCalledWith(new PhysicalSize(1500, 1000));
    expect(window.setPosition).toHaveBeenCalledWith(new PhysicalPosition(100, 50));
    expect(window.maximize).not.toHaveBeenCalled();
  });

  it('maximises again a window that was saved maximised, and also when applying the record fails', async () => {
    const maximised = fakeWindow();
    await start(memoryStorage({ ...good, maximized: true }), maximised.window);
    expect(maximised.window.maximize).toHaveBeenCalledOnce();

    const broken = fakeWindow({ setPosition: vi.fn(async () => Promise.reject(new Error('no'))) });
    await start(memoryStorage(good), broken.window);
    expect(broken.window.maximize).toHaveBeenCalledOnce();
  });

  it('counts an unreadable record as none', async () => {
    const { window } = fakeWindow();
    const storage = memoryStorage(good);
    storage.get.mockRejectedValue(new Error('Failed to initialize storage: x'));
    await start(storage, window);
    expect(window.maximize).toHaveBeenCalledOnce();
  });

  it('fails when there is no window, or it cannot be maximised with no record', async () => {
    const noWindow = new WindowStateService(memoryStorage() as never, () => {
      throw new Error('gone');
    });
    await expect(noWindow.initialize()).rejects.toThrow('WindowStateService initialization failed');

    const { window } = fakeWindow({ maximize: vi.fn(async () => Promise.reject(new Error('no'))) });
    await expect(start(memoryStorage(), window)).rejects.toThrow('WindowStateService initialization failed');
  });

  it('does nothing on a second call', async () => {
    const { window } = fakeWindow();
    const service = await start(memoryStorage(), window);
    await service.initialize();
    expect(window.maximize).toHaveBeenCalledOnce();
    expect(window.onMoved).toHaveBeenCalledOnce();
  });

  it('still starts when it cannot listen for moves', async () => {
    const { window } = fakeWindow({
      onResized: vi.fn(() => {
        throw new Error('no events');
      }),
    });
    await expect(start(memoryStorage(), window)).resolves.toBeInstanceOf(WindowStateService);
  });
});

describe('WindowStateService saving', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('saves once, 500 ms after a two-second drag stops', async () => {
    const { window, current, fire } = fakeWindow();
    const storage = memoryStorage();
    await start(storage, window);
    for (let elapsed = 0; elapsed < 2000; elapsed += 50) {
      current.position = new PhysicalPosition(100 + elapsed / 10, 50);
      fire(elapsed % 100 === 0 ? 0 : 1);
      await vi.advanceTimersByTimeAsync(50);
    }
    await vi.advanceTimersByTimeAsync(449);
    expect(storage.set).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(storage.set).toHaveBeenCalledOnce();
    expect(storage.set).toHaveBeenCalledWith('window-state', { width: 1500, height: 1000, x: 295, y: 50, maximized: false });
  });

  it('saves the frame position that setPosition takes, so the window reopens exactly where it was', async () => {
    const first = fakeWindow();
    const storage = memoryStorage();
    await start(storage, first.window);
    first.current.position = new PhysicalPosition(300, 200);
    first.fire();
    await vi.advanceTimersByTimeAsync(500);
    expect(storage.data.get('window-state')).toMatchObject({ x: 300, y: 200 });

    const second = fakeWindow();
    await start(storage, second.window);
    expect(second.window.setPosition).toHaveBeenCalledWith(new PhysicalPosition(300, 200));
  });

  it('keeps the physical pixels it reads, so a scaled display reopens at the same size', async () => {
    const { window, current, fire } = fakeWindow();
    const storage = memoryStorage();
    await start(storage, window);
    current.maximized = true;
    current.size = new PhysicalSize(2880, 1620);
    fire();
    await vi.advanceTimersByTimeAsync(500);
    expect(storage.data.get('window-state')).toEqual({ width: 2880, height: 1620, x: 100, y: 50, maximized: true });
  });

  it('does not store a state that would be refused at start', async () => {
    const { window, current, fire } = fakeWindow();
    const storage = memoryStorage();
    await start(storage, window);
    current.size = new PhysicalSize(399, 1000);
    fire();
    await vi.advanceTimersByTimeAsync(500);
    expect(storage.set).not.toHaveBeenCalled();
  });

  it('ignores a failed save and saves again on the next move', async () => {
    const { window, fire } = fakeWindow();
    const storage = memoryStorage();
    storage.set.mockRejectedValueOnce(new Error('disk full'));
    await start(storage, window);
    fire();
    await vi.advanceTimersByTimeAsync(500);
    fire();
    await vi.advanceTimersByTimeAsync(500);
    expect(storage.set).toHaveBeenCalledTimes(2);
    expect(storage.data.has('window-state')).toBe(true);
  });
});
