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

  const pair = baseFile && compareFile ? `${baseFile.fileId}|${compareFile.fileId}` : null;

  const run = useCallback(async () => {
    if (!baseFile || !compareFile || running.current) return;
    const controller = new AbortController();
    running.current = controller;
    setComparing(true);
    setError(null);
    setResult(null);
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
  }, [baseFile, compareFile, compareByPages]);

  useEffect(() => {
    if (ready && pair && !comparing && !running.current && pair !== lastPair && !error) void run();
  }, [ready, pair, comparing, lastPair, error, run]);

  // The engine forgets a comparison once it is replaced, forgotten or the screen goes.
  const comparisonId = result?.comparisonId;
  useEffect(() => {
    if (!comparisonId) return undefined;
    return () => void pdfComparisonService.release(comparisonId).catch(() => undefined);
  }, [comparisonId]);

  // The screen going away stops a comparison still running.
  useEffect(() => () => running.current?.abort(), []);

  /** Forgets the result and the last pair (a side cleared or re-picked, or the mode changed). */
  const reset = useCallback(() => {
    running.current?.abort();
    running.current = null;
    setComparing(false);
    setResult(null);
    setProgress(null);
    setError(null);
    setLastPair(null);
  }, []);

  /** "Try again": a new comparison of the same files. */
  const retry = useCallback(() => {
    setError(null);
    setLastPair(null);
  }, []);

  return { result, setResult, comparing, progress, error, setError, reset, retry, canRetry: ready && !comparing };
}
