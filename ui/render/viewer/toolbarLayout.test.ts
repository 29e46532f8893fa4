import { describe, expect, it } from 'vitest';
import { overflowingGroups, type ToolbarGroup } from './toolbarLayout';

// 6 groups with spacing 8 each and a 20-pixel gap: 1000 + 48 + 20 = 1068 on one row.
const widths: Record<ToolbarGroup, number> = { navigation: 250, zoom: 300, left: 100, right: 250, toggle: 40, select: 60 };
const more = 40;

describe('overflowingGroups', () => {
  it.each([
    { available: 1068, expected: [], why: 'everything fits exactly' },
    { available: 1067, expected: ['zoom'], why: 'a pixel short: zoom gives way first' },
    // Without zoom: 700 + 40 + 20 + 40 + 8 (More) = 808.
    { available: 808, expected: ['zoom'], why: 'zoom gone and More in its place fits' },
    { available: 807, expected: ['zoom', 'select'], why: 'then Next Tool' },
    { available: 500, expected: ['zoom', 'select', 'left', 'toggle'], why: 'navigation and the tool actions stay' },
  ])('$why ($available px)', ({ available, expected }) => {
    expect(overflowingGroups({ available, groupWidths: widths, moreButtonWidth: more })).toEqual(expected);
  });

  it('skips empty groups and counts no spacing for them', () => {
    const sparse = { ...widths, left: 0, toggle: 0 };
    // 1160 wide less left and toggle: 860 + 32 + 20 = 912.
    expect(overflowingGroups({ available: 912, groupWidths: sparse, moreButtonWidth: more })).toEqual([]);
    expect(overflowingGroups({ available: 911, groupWidths: sparse, moreButtonWidth: more })).toEqual(['zoom']);
    expect(overflowingGroups({ available: 300, groupWidths: sparse, moreButtonWidth: more })).toEqual(['zoom', 'select']);
  });
});
