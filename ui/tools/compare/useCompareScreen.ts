import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { OpenedFile } from '../../app/state';
import type { DiffBlock, DiffLine, PageResult, Side } from './compareTypes';
import { listedResults, listingSections } from './listing';
import { requestPage, type PagePair } from './pageSync';
import { useCompareSides } from './useCompareSides';
import { useComparison } from './useComparison';
import { useDiffQueue } from './useDiffQueue';
import { useHighlightRegions } from './useHighlightRegions';

/** Scrolling counts as settled this long after its last scroll event. */
const SCROLL_SETTLE_MS = 180;

function waitForScrollToSettle(): Promise<void> {
  return new Promise((resolve) => {
    let timer = setTimeout(done, SCROLL_SETTLE_MS);
    function onScroll() {
      clearTimeout(timer);
      timer = setTimeout(done, SCROLL_SETTLE_MS);
    }
    function done() {
      window.removeEventListener('scroll', onScroll, true);
      resolve();
    }
    window.addEventListener('scroll', onScroll, true);
  });
}

/** Every state of the compare screen and what the user can do with it. */
export function useCompareScreen() {
  const [loadError, setLoadError] = useState<string | null>(null);
  const { sides, pick, clear } = useCompareSides(setLoadError);
  const [keepInSync, setKeepInSync] = useState(true);
  const [compareByPages, setCompareByPages] = useState(true);
  const [onlyChanged, setOnlyChanged] = useState(true);
  const [sectionsShown, setSectionsShown] = useState(1);
  const [pages, setPages] = useState<PagePair>({ base: 1, compare: 1 });
  const previews = useRef<HTMLDivElement | null>(null);

  const base = sides.base;
  const compare = sides.compare;
  const comparison = useComparison({
    baseFile: base.file,
    compareFile: compare.file,
    ready: Boolean(base.document && compare.document),
    compareByPages,
  });
  const { result } = comparison;
  const diffs = useDiffQueue(result, comparison.setResult, comparison.isHeld);
  const regions = useHighlightRegions();

  const syncContext = {
    keepInSync,
    basePageCount: base.pageCount,
    comparePageCount: compare.pageCount,
    hasBase: Boolean(base.document),
    hasCompare: Boolean(compare.document),
  };
  const goToPage = (side: Side, page: number) => setPages((current) => requestPage(current, side, page, syncContext));

  // With sync on, the new side follows the original whenever either changes.
  useEffect(() => {
    if (keepInSync && compare.document) setPages((current) => requestPage(current, 'base', current.base, syncContext));
  }, [keepInSync, pages.base, compare.document, compare.pageCount]);

  const forgetComparison = useCallback(() => {
    comparison.reset();
    diffs.clear();
    regions.clear();
  }, [comparison.reset, diffs.clear, regions.clear]);

  const pickFile = (side: Side, file: OpenedFile) => {
    forgetComparison();
    setLoadError(null);
    setPages((current) => ({ ...current, [side]: 1 }));
    void pick(side, file);
  };

  const uploadNew = (side: Side) => {
    forgetComparison();
    setLoadError(null);
    clear(side);
    setPages((current) => ({ ...current, [side]: 1 }));
  };

  const changeCompareByPages = (value: boolean) => {
    forgetComparison();
    setCompareByPages(value);
  };

  // A new comparison or mode starts the listing from its first section.
  useEffect(() => setSectionsShown(1), [compareByPages, result?.pageResults.length, result === null]);
  // A new comparison starts with an empty queue of differences.
  useEffect(() => {
    if (comparison.comparing) diffs.clear();
  }, [comparison.comparing, diffs.clear]);

  const sections = useMemo(
    () => (result ? listingSections(result.pageResults, compareByPages) : []),
    [result, compareByPages],
  );

  // Differences wanted: the listed pages shown, and the pages in the previews.
  const shownPages = sections.slice(0, sectionsShown).flat().map((card) => card.result.pageNumber);
  const previewPages = compareByPages ? [pages.base, pages.compare] : [1];
  const wanted = [...shownPages, ...previewPages].join(',');
  useEffect(() => {
    if (!result) return;
    const pending = new Set(result.pageResults.filter((page) => page.diffPending).map((page) => page.pageNumber));
    const listed = new Set(listedResults(result.pageResults, compareByPages).map((page) => page.pageNumber));
    diffs.request(wanted.split(',').map(Number).filter((page) => pending.has(page) && (listed.has(page) || previewPages.includes(page))));
  }, [result, wanted, diffs.request]);

  /** The side's marked blocks on its shown page. */
  const highlightsFor = (side: Side): DiffBlock[] => {
    if (!result) return [];
    const pageNumber = pages[side];
    const blocksOf = (page: PageResult) => (side === 'base' ? page.diffBlocks?.baseBlocks : page.diffBlocks?.compareBlocks) ?? [];
    const candidates = compareByPages
      ? blocksOf(result.pageResults.find((page) => page.pageNumber === pageNumber) ?? ({} as PageResult))
      : result.pageResults.flatMap(blocksOf).filter((block) => block.pageNumber === pageNumber);
    return candidates.filter((block) => block.diffType !== 'match');
  };

  const showOnPreview = async (line: DiffLine) => {
    if (!line.target) return;
    const tone = line.type === 'added' ? 'added' : 'removed';
    goToPage(line.target, line.pageNumber);
    previews.current?.scrollIntoView({ behavior: 'smooth', block: 'start' });
    await waitForScrollToSettle();
    regions.flash(line.target, line.pageNumber, line.bbox, tone);
  };

  return {
    sides,
    pages,
    previews,
    loadError,
    keepInSync,
    setKeepInSync,
    compareByPages,
    changeCompareByPages,
    onlyChanged,
    setOnlyChanged,
    sections,
    sectionsShown,
    showMore: () => setSectionsShown((count) => count + 1),
    comparison,
    regions,
    goToPage,
    pickFile,
    uploadNew,
    highlightsFor,
    showOnPreview,
    error: loadError ?? comparison.error,
  };
}

export type CompareScreenState = ReturnType<typeof useCompareScreen>;
