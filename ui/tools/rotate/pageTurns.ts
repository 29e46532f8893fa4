/** Degrees clockwise a page is turned on screen beyond its stored rotation: 0, 90, 180 or 270. */
export type Turn = number;

/** A quarter-turn sum kept from 0 to 270. */
export function normaliseTurn(angle: number): Turn {
  return ((angle % 360) + 360) % 360;
}

export type PageSet = 'all' | 'odd' | 'even';

/** The 1-based pages of a document of `pageCount` pages that the shortcut names. */
export function pagesOf(set: PageSet, pageCount: number): number[] {
  const pages = Array.from({ length: pageCount }, (_, index) => index + 1);
  if (set === 'odd') return pages.filter((page) => page % 2 === 1);
  if (set === 'even') return pages.filter((page) => page % 2 === 0);
  return pages;
}

export interface ClickModifiers {
  /** Shift: every page from the last clicked one to this one. */
  range: boolean;
  /** Ctrl (or Cmd): this page added or taken away, the others kept. */
  toggle: boolean;
}

/** The selection after a click on `page`, `anchor` being the page clicked last. */
export function selectionAfterClick(
  selected: ReadonlySet<number>,
  anchor: number | null,
  page: number,
  { range, toggle }: ClickModifiers,
): Set<number> {
  if (range && anchor !== null) {
    const [first, last] = anchor <= page ? [anchor, page] : [page, anchor];
    const next = toggle ? new Set(selected) : new Set<number>();
    for (let n = first; n <= last; n += 1) next.add(n);
    return next;
  }
  if (toggle) {
    const next = new Set(selected);
    if (!next.delete(page)) next.add(page);
    return next;
  }
  return new Set([page]);
}

/** The turns a save asks of the engine: every page turned by something, in page order. */
export function turnsToSave(turns: Readonly<Record<number, Turn>>): Array<{ page: number; angle: number }> {
  return Object.entries(turns)
    .map(([page, angle]) => ({ page: Number(page), angle: normaliseTurn(angle) }))
    .filter(({ angle }) => angle !== 0)
    .sort((a, b) => a.page - b.page);
}
