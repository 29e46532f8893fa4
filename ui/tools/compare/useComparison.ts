import { useCallback, useEffect, useRef, useState } from 'react';
import { isCancellation } from '../../bridge';
import type { OpenedFile } from '../../app/state';
import type { ComparisonProgress, ComparisonResult } from './compareTypes';
import { pdfComparisonService } from './pdfComparisonService';

const COMPARE_FAILED = 'Failed to compare PDF files.';

interface Inputs {
  baseFile: OpenedFile | null;
  compareFile: OpenedFile | null;
  /** Both documents are loaded. */
  ready: boolean;
  compareByPages: boolean;
}

/**
 * Compares the two files as soon as both are loaded, and again whenever the pair or the mode
 * changes; comparisons never overlap.
 */
export function useComparison({ baseFile, compareFile, ready, compareByPages }: Inputs) {
  const [result, setResult] = useState<ComparisonResult | null>(null);
  const [comparing, setComparing] = useState(false);
  const [progress, setProgress] = useState<ComparisonProgress | null>(null);
  const [error, setError] = useState<string | null>(null);
  // The pair of the last finished comparison, by file handle.
  const [lastPair, setLastPair] = useState<string | null>(null);
  const running = useRef<AbortController | null>(null);
  // The comparison the engine holds for this screen. Released here, not when the shown result
  // changes: a result replaced within one render would never be seen going.
  const held = useRef<string | null>(null);
  const hold = useCallback((comparisonId: string | null) => {
    if (held.current && held.current !== comparisonId) {
      pdfComparisonService.release(held.current).catch(() => undefined);
    }
    held.current = comparisonId;
  }, []);
  /** Whether the engine still holds that comparison for this screen (differences may be asked for). */
  const isHeld = useCallback((comparisonId: string) => held.current === comparisonId, []);

  const pair = baseFile && compareFile ? `${baseFile.fileId}|${compareFile.fileId}` : null;

  const run = useCallback(async () => {
    if (!baseFile || !compareFile || running.current) return;
    const controller = new AbortController();
    running.current = controller;
    setComparing(true);
    setError(null);
    setResult(null);
    hold(null);
    try {
      const compared = await pdfComparisonService.compareDocuments(baseFile, compareFile, {
        compareByPages,
        onProgress: setProgress,
        signal: controller.signal,
      });
      if (controller.signal.aborted) {
        pdfComparisonService.release(compared.comparisonId).catch(() => undefined);
        return;
      }
      setProgress(null);
      hold(compared.comparisonId);
      setResult(compared);
      setLastPair(`${baseFile.fileId}|${compareFile.fileId}`);
    } catch (failure) {
      if (controller.signal.aborted || isCancellation(failure)) return;
      setError(failure instanceof Error && failure.message ? failure.message : COMPARE_FAILED);
    } finally {
      // A comparison that was reset has handed the state over already.
      if (running.current === controller) {
        running.current = null;
        setComparing(false);
        setProgress(null);
      }
    }
  }, [baseFile, compareFile, compareByPages, hold]);

  useEffect(() => {
    if (ready && pair && !comparing && !running.current && pair !== lastPair && !error) void run();
  }, [ready, pair, comparing, lastPair, error, run]);

  // The screen going away stops a comparison still running and releases the one it shows.
  useEffect(
    () => () => {
      running.current?.abort();
      hold(null);
    },
    [hold],
  );

  /** Forgets the result and the last pair (a side cleared or re-picked, or the mode changed). */
  const reset = useCallback(() => {
    running.current?.abort();
    running.current = null;
    hold(null);
    setComparing(false);
    setResult(null);
    setProgress(null);
    setError(null);
    setLastPair(null);
  }, [hold]);

  /** "Try again": a new comparison of the same files. */
  const retry = useCallback(() => {
    setError(null);
    setLastPair(null);
  }, []);

  return { result, setResult, isHeld, comparing, progress, error, setError, reset, retry, canRetry: ready && !comparing };
}
