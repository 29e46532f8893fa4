import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { SaveSource } from './processingOperation';
import { useResultSave } from './useResultSave';

const bridge = vi.hoisted(() => ({ savePdf: vi.fn(), release: vi.fn(async () => undefined) }));
vi.mock('../files', () => ({ savePdf: bridge.savePdf }));
vi.mock('../../bridge', () => ({ files: { release: bridge.release } }));

beforeEach(() => {
  bridge.savePdf.mockReset();
  bridge.release.mockClear();
});

async function saveWith(operation: () => Promise<SaveSource>) {
  const onSaved = vi.fn();
  const { result } = renderHook(() => useResultSave(onSaved));
  await act(() => result.current.save({ fileName: 'out.pdf', flatten: false, qualityFactor: 6, operation }));
  return { onSaved, error: result.current.error };
}

describe('useResultSave', () => {
  it('saves an engine result by its handle and then frees it', async () => {
    bridge.savePdf.mockResolvedValue({ status: 'saved', path: '/tmp/out.pdf' });
    const { onSaved } = await saveWith(async () => ({ fileId: 'file-7', name: 'x.pdf', size: 10 }));
    expect(bridge.savePdf).toHaveBeenCalledWith({ fileId: 'file-7', name: 'x.pdf', size: 10 }, 'out.pdf');
    expect(onSaved).toHaveBeenCalled();
    expect(bridge.release).toHaveBeenCalledWith('file-7');
  });

  it.each([
    ['a cancelled save dialog', () => bridge.savePdf.mockResolvedValue({ status: 'cancelled' }), null],
    ['a failed write', () => bridge.savePdf.mockRejectedValue(new Error('disk full')), 'disk full'],
  ])('frees the engine result after %s', async (_case, arrange, error) => {
    arrange();
    const outcome = await saveWith(async () => ({ fileId: 'file-8' }));
    expect(outcome.onSaved).not.toHaveBeenCalled();
    expect(outcome.error).toBe(error);
    expect(bridge.release).toHaveBeenCalledWith('file-8');
  });

  it('writes bytes as they are and has nothing to free', async () => {
    bridge.savePdf.mockResolvedValue({ status: 'saved', path: '/tmp/out.pdf' });
    await saveWith(async () => new Uint8Array([37, 80]));
    expect(bridge.savePdf).toHaveBeenCalledWith(new Uint8Array([37, 80]), 'out.pdf');
    expect(bridge.release).not.toHaveBeenCalled();
  });
});
