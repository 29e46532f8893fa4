/** "page 4", "pages 2 and 5", "pages 2, 5 and 7". */
function pageList(pages: readonly number[]): string {
  const sorted = [...pages].sort((a, b) => a - b);
  if (sorted.length === 1) return `page ${sorted[0]}`;
  return `pages ${sorted.slice(0, -1).join(', ')} and ${sorted.at(-1)}`;
}

/** What "Find Empty Pages" tells the user: which pages it marked, or that it found none. */
export function emptyPagesNotice(pages: readonly number[], sensitivity: number): string {
  if (pages.length === 0) return `No empty pages detected at ${sensitivity}% sensitivity.`;
  const count = pages.length === 1 ? '1 empty page' : `${pages.length} empty pages`;
  return `Marked ${count} for deletion: ${pageList(pages)}.`;
}
