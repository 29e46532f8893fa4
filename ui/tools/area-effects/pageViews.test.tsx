import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LazyPage } from './pageViews';
import type { ResultPreview } from './rectEffectService';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** A generator whose runs stay pending until the test settles them. */
function controllableGenerator() {
  const runs: { signal: AbortSignal; resolve: (preview: ResultPreview) => void; reject: (error: Error) => void }[] = [];
  const generator = vi.fn(
    (signal: AbortSignal) => new Promise<ResultPreview>((resolve, reject) => runs.push({ signal, resolve, reject })),
  );
  return { generator, runs };
}

const preview = (url: string) => ({ url, cleanup: vi.fn() });
const view = (generator: (signal: AbortSignal) => Promise<ResultPreview>, refreshKey: string) => (
  <LazyPage pageNumber={3} width={100} height={120} generator={generator} refreshKey={refreshKey} />
);

describe('LazyPage', () => {
  it('waits for a pause in changes, then shows the newest result and releases the one it replaces', async () => {
    const { generator, runs } = controllableGenerator();
    const { rerender } = render(view(generator, 'a'));
    expect(screen.getByText('Wait...')).toBeTruthy();
    rerender(view(generator, 'b'));
    act(() => vi.advanceTimersByTime(150));
    rerender(view(generator, 'c'));
    act(() => vi.advanceTimersByTime(200));
    expect(generator).toHaveBeenCalledTimes(1);
    expect(screen.getByText('Processing...')).toBeTruthy();

    const first = preview('blob:first');
    await act(async () => runs[0].resolve(first));
    expect(screen.getByRole('img', { name: 'Page 3 Result' }).getAttribute('src')).toBe('blob:first');

    rerender(view(generator, 'd'));
    act(() => vi.advanceTimersByTime(200));
    const second = preview('blob:second');
    await act(async () => runs[1].resolve(second));
    expect(first.cleanup).toHaveBeenCalled();
    expect(screen.getByRole('img', { name: 'Page 3 Result' }).getAttribute('src')).toBe('blob:second');
  });

  it('cancels a run that a change supersedes and never shows its result', async () => {
    const { generator, runs } = controllableGenerator();
    const { rerender } = render(view(generator, 'a'));
    act(() => vi.advanceTimersByTime(200));
    rerender(view(generator, 'b'));
    expect(runs[0].signal.aborted).toBe(true);
    const late = preview('blob:late');
    await act(async () => runs[0].resolve(late));
    expect(late.cleanup).toHaveBeenCalled();
    expect(screen.queryByRole('img')).toBeNull();
  });

  it('says "Preview failed" when the generator fails', async () => {
    const { generator, runs } = controllableGenerator();
    render(view(generator, 'a'));
    act(() => vi.advanceTimersByTime(200));
    await act(async () => runs[0].reject(new Error('engine down')));
    expect(screen.getByText('Preview failed')).toBeTruthy();
  });
});
