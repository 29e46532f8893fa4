// When the viewer's toolbar wraps onto two rows. Widths are CSS pixels.

export type ToolbarRows = 1 | 2;

/** One row is kept while the stretching gap between the groups is at least this wide. */
export const MIN_TOOLBAR_GAP = 20;
/** Room beyond the groups' widths the toolbar needs before it goes back to one row. */
export const TOOLBAR_UNWRAP_MARGIN = 168;

export interface ToolbarMeasure {
  readonly rows: ToolbarRows;
  readonly toolbarWidth: number;
  /** Width of the stretching gap, measured in the one-row layout. */
  readonly gapWidth: number;
  /** Widths of the toolbar's groups (navigation, zoom, tool controls, toggles). */
  readonly groupWidths: readonly number[];
}

/**
 * The number of rows after a size change. The two thresholds differ, so the
 * toolbar does not flip back and forth around a single width.
 */
export function nextToolbarRows({ rows, toolbarWidth, gapWidth, groupWidths }: ToolbarMeasure): ToolbarRows {
  if (rows === 1) return gapWidth < MIN_TOOLBAR_GAP ? 2 : 1;
  const needed = groupWidths.reduce((sum, width) => sum + width, 0) + TOOLBAR_UNWRAP_MARGIN;
  return toolbarWidth > needed ? 1 : 2;
}
