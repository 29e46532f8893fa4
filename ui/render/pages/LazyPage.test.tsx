import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LazyPage } from './LazyPage';
import type { PreviewGenerator, ResultPreview } from './resultPreview';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** A generator whose runs the test settles by hand; records each run's signal and result. */
function scriptedGenerator() {
  const runs: { signal: AbortSignal; result: ResultPreview; finish: () => void; fail: () => void }[] = [];
  const generator = vi.fn<PreviewGenerator>(
    (signal) =>
      new Promise((resolve, reject) => {
        const result = { url: `blob:result-${runs.length + 1}`, cleanup: vi.fn() };
        runs.push({ signal, result, finish: () => resolve(result), fail: () => reject(new Error('effect failed')) });
      }),
  );
  return { generator, runs };
}

const wait = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));
const settle = (action: () => void) => act(async () => action());

function lazyPage(generator: PreviewGenerator, refreshKey: unknown) {
  return <LazyPage pageNumber={2} width={300} height={400} generator={generator} refreshKey={refreshKey} />;
}

describe('LazyPage', () => {
  it('runs once, 200 ms after the last of several quick changes', async () => {
    const { generator, runs } = scriptedGenerator();
    const { rerender } = render(lazyPage(generator, 1));
    expect(screen.getByText('Wait...')).toBeTruthy();
    await wait(150);
    rerender(lazyPage(generator, 2));
    await wait(150);
    rerender(lazyPage(generator, 3));
    await wait(199);
    expect(generator).not.toHaveBeenCalled();
    await wait(1);
    expect(generator).toHaveBeenCalledTimes(1);
    expect(screen.getByText('Processing...')).toBeTruthy();

    await settle(() => runs[0].finish());
    const image = screen.getByAltText('Page 2 Result') as HTMLImageElement;
    expect(image.src).toBe('blob:result-1');
  });

  it('a change while a run is going cancels it; its image is released unseen, the shown one when replaced', async () => {
    const { generator, runs } = scriptedGenerator();
    const { rerender } = render(lazyPage(generator, 'a'));
    await wait(200);
    await settle(() => runs[0].finish());

    rerender(lazyPage(generator, 'b'));
    await wait(200);
    rerender(lazyPage(generator, 'c'));
    expect(runs[1].signal.aborted).toBe(true);
    await settle(() => runs[1].finish());
    expect(runs[1].result.cleanup).toHaveBeenCalledTimes(1);
    expect((screen.getByAltText('Page 2 Result') as HTMLImageElement).src).toBe('blob:result-1');

    await wait(200);
    await settle(() => runs[2].finish());
    expect((screen.getByAltText('Page 2 Result') as HTMLImageElement).src).toBe('blob:result-3');
    expect(runs[0].result.cleanup).toHaveBeenCalledTimes(1);
    expect(runs[2].result.cleanup).not.toHaveBeenCalled();
  });

  it('shows "Preview failed" when the generator fails', async () => {
    const { generator, runs } = scriptedGenerator();
    render(lazyPage(generator, 1));
    await wait(200);
    await settle(() => runs[0].fail());
    expect(screen.getByText('Preview failed')).toBeTruthy();
  });

  it('removal cancels the running generator and releases the image shown', async () => {
    const { generator, runs } = scriptedGenerator();
    const { rerender, unmount } = render(lazyPage(generator, 1));
    await wait(200);
    await settle(() => runs[0].finish());
    rerender(lazyPage(generator, 2));
    await wait(200);
    unmount();
    expect(runs[1].signal.aborted).toBe(true);
    expect(runs[0].result.cleanup).toHaveBeenCalledTimes(1);
  });

  it('removal during the wait starts nothing', async () => {
    const { generator } = scriptedGenerator();
    const { unmount } = render(lazyPage(generator, 1));
    await wait(100);
    unmount();
    await wait(500);
    expect(generator).not.toHaveBeenCalled();
  });
});
