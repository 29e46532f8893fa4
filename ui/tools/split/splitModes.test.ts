import { describe, expect, it } from 'vitest';
import { megabytesToBytes, splitPointsEvery } from './splitModes';

describe('split modes', () => {
  it.each([
    [10, 5, [6]],
    [12, 5, [6, 11]],
    [5, 5, []],
    [3, 1, [2, 3]],
    [4, 10, []],
  ])('%i pages every %i start parts at %j', (pageCount, every, points) => {
    expect(splitPointsEvery(pageCount, every)).toEqual(points);
  });

  it('counts megabytes in powers of 1000', () => {
    expect(megabytesToBytes(10)).toBe(10_000_000);
    expect(megabytesToBytes(0.5)).toBe(500_000);
  });
});
