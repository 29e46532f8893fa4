import { describe, expect, it } from 'vitest';
import { nextToolbarRows, type ToolbarMeasure } from './toolbarLayout';

const groupWidths = [200, 300, 100, 100, 40, 40]; // 780, so one row again above 948

describe('nextToolbarRows', () => {
  it.each([
    { rows: 1, toolbarWidth: 1200, gapWidth: 420, next: 1, why: 'room to spare' },
    { rows: 1, toolbarWidth: 800, gapWidth: 20, next: 1, why: 'gap exactly 20' },
    { rows: 1, toolbarWidth: 799, gapWidth: 19, next: 2, why: 'gap under 20 wraps' },
    { rows: 2, toolbarWidth: 900, gapWidth: 0, next: 2, why: 'wide enough for one row but not for the margin' },
    { rows: 2, toolbarWidth: 948, gapWidth: 0, next: 2, why: 'exactly the groups plus 168' },
    { rows: 2, toolbarWidth: 949, gapWidth: 0, next: 1, why: 'wider than the groups plus 168' },
  ] as (Omit<ToolbarMeasure, 'groupWidths'> & { next: number; why: string })[])('$why', ({ next, ...measure }) => {
    expect(nextToolbarRows({ ...measure, groupWidths })).toBe(next);
  });
});
