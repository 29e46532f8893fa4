import { describe, expect, it } from 'vitest';
import { SafePdfDataHolder } from './safePdfData';

describe('SafePdfDataHolder', () => {
  it('keeps a private copy of exactly the viewed bytes and hands out independent copies', () => {
    const buffer = new Uint8Array([0, 37, 80, 68, 70, 9]);
    const holder = new SafePdfDataHolder();
    holder.setData(buffer.subarray(1, 5));
    buffer.fill(0); // the caller's buffer changes or is taken over by someone else

    const first = holder.getDataClone() as Uint8Array;
    const second = holder.getDataClone() as Uint8Array;
    expect(Array.from(first)).toEqual([37, 80, 68, 70]);
    expect(first.buffer.byteLength).toBe(4);
    first.fill(1); // as the rasteriser would, taking the buffer over
    expect(Array.from(second)).toEqual([37, 80, 68, 70]);
    expect(Array.from(holder.getDataClone() as Uint8Array)).toEqual([37, 80, 68, 70]);
  });

  it('raises the version on every setData, also when clearing', () => {
    const holder = new SafePdfDataHolder();
    expect([holder.hasData, holder.version, holder.getDataClone()]).toEqual([false, 0, null]);
    holder.setData(new Uint8Array([1]));
    expect([holder.hasData, holder.version]).toEqual([true, 1]);
    holder.setData(null);
    expect([holder.hasData, holder.version, holder.getDataClone()]).toEqual([false, 2, null]);
  });

  it('holds an engine file as a reference; every clone is a new record', () => {
    const holder = new SafePdfDataHolder();
    const file = { fileId: 'file-3' };
    holder.setData(file);
    const clone = holder.getDataClone();
    expect(clone).toEqual({ fileId: 'file-3' });
    expect(clone).not.toBe(file);
    expect(holder.getDataClone()).not.toBe(clone);
  });
});
