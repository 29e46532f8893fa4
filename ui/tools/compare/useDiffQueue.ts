import { useCallback, useEffect, useRef, type Dispatch, type SetStateAction } from 'react';
import { isCancellation } from '../../bridge';
import type { ComparisonResult, PageDiff, PageResult } from './compareTypes';
import { pdfComparisonService } from './pdfComparisonService';

/** The result with the page's difference in place of its raw blocks, if it is still pending. */
function withDiff(result: ComparisonResult, pageNumber: number, diff: PageDiff): ComparisonResult {
  return {
    ...result,
    pageResults: result.pageResults.map((page): PageResult =>
      page.pageNumber === pageNumber && page.diffPending && !page.diffBlocks
        ? {
            pageNumber: page.pageNumber,
            status: page.status,
            similarity: page.similarity,
            diffBlocks: { baseBlocks: diff.baseBlocks, compareBlocks: diff.compareBlocks },
            diffLines: diff.lines,
            diffPending: false,
          }
        : page,
    ),
  };
}

/**
 * Word differences on demand: pages are queued as they are listed or shown, and one runner
 * computes them one at a time, in the order queued.
 */
export function useDiffQueue(
  result: ComparisonResult | null,
  setResult: Dispatch<SetStateAction<ComparisonResult | null>>,
  isHeld: (comparisonId: string) => boolean,
) {
  const queue = useRef<number[]>([]);
  const seen = useRef(new Set<number>());
  const running = useRef(false);
  // Each clear starts a new generation; a runner of an older one stops and changes nothing.
  const generation = useRef(0);
  const controller = useRef(new AbortController());
  const latest = useRef(result);
  latest.current = result;

  const runQueue = useCallback(async () => {
    if (running.current) return;
    running.current = true;
    const ticket = generation.current;
    const { signal } = controller.current;
    try {
      while (queue.current.length > 0 && generation.current === ticket) {
        const pageNumber = queue.current.shift()!;
        const page = latest.current?.pageResults.find((item) => item.pageNumber === pageNumber);
        // An effect of a render from before a release may still ask for that comparison's pages.
        if (!latest.current || !page || !page.diffPending || !isHeld(latest.current.comparisonId)) continue;
        let diff: PageDiff;
        try {
          diff = await pdfComparisonService.computeDiffOverlay(latest.current.comparisonId, pageNumber, signal);
        } catch (failure) {
          if (isCancellation(failure) || signal.aborted) return;
          // Nothing to mark when the engine cannot be asked: the page is shown without a difference.
          diff = { baseBlocks: [], compareBlocks: [], lines: [] };
        }
        if (generation.current !== ticket) return;
        setResult((current) => (current ? withDiff(current, pageNumber, diff) : current));
      }
    } finally {
      if (generation.current === ticket) running.current = false;
    }
  }, [setResult, isHeld]);

  /** Queues the pages whose differences are wanted; pages already queued or done are skipped. */
  const request = useCallback(
    (pageNumbers: number[]) => {
      let added = false;
      for (const pageNumber of pageNumbers) {
        if (seen.current.has(pageNumber)) continue;
        seen.current.add(pageNumber);
        queue.current.push(pageNumber);
        added = true;
      }
      if (added) void runQueue();
    },
    [runQueue],
  );

  /** Empties the queue and drops the difference being computed (a new comparison, a side cleared). */
  const clear = useCallback(() => {
    generation.current += 1;
    controller.current.abort();
    controller.current = new AbortController();
    queue.current = [];
    seen.current = new Set();
    running.current = false;
  }, []);

  useEffect(() => () => controller.current.abort(), []);

  return { request, clear };
}
