// Which of the viewer toolbar's groups move into its "More" menu. Widths are CSS pixels.

/** The toolbar's groups, left to right. */
export const TOOLBAR_GROUPS = ['navigation', 'zoom', 'left', 'right', 'toggle', 'select'] as const;
export type ToolbarGroup = (typeof TOOLBAR_GROUPS)[number];

/**
 * The order in which groups give way when the row is too narrow. Page navigation and the tool's
 * own actions ("Upload New", "Download", ...) stay on the row.
 */
export const OVERFLOW_ORDER: readonly ToolbarGroup[] = ['zoom', 'select', 'left', 'toggle'];

/** Room kept free between the left and the right groups. */
export const MIN_TOOLBAR_GAP = 20;
/** Space between neighbouring groups. */
export const GROUP_SPACING = 8;

export interface ToolbarMeasure {
  /** Inner width of the toolbar. */
  readonly available: number;
  /** Each group's natural width; a group without content is 0. */
  readonly groupWidths: Readonly<Record<ToolbarGroup, number>>;
  readonly moreButtonWidth: number;
}

function rowWidth(groups: readonly ToolbarGroup[], widths: ToolbarMeasure['groupWidths'], extra: number): number {
  const shown = groups.filter((group) => widths[group] > 0);
  const sum = shown.reduce((total, group) => total + widths[group], 0);
  return sum + GROUP_SPACING * shown.length + MIN_TOOLBAR_GAP + extra;
}

/** The groups that go into the "More" menu, fewest first in `OVERFLOW_ORDER`, so the rest fit one row. */
export function overflowingGroups({ available, groupWidths, moreButtonWidth }: ToolbarMeasure): ToolbarGroup[] {
  if (rowWidth(TOOLBAR_GROUPS, groupWidths, 0) <= available) return [];
  const moved: ToolbarGroup[] = [];
  for (const group of OVERFLOW_ORDER) {
    if (groupWidths[group] === 0) continue;
    moved.push(group);
    const staying = TOOLBAR_GROUPS.filter((candidate) => !moved.includes(candidate));
    if (rowWidth(staying, groupWidths, moreButtonWidth + GROUP_SPACING) <= available) break;
  }
  return moved;
}
