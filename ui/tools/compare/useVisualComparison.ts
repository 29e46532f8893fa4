import { useEffect, useState } from 'react';
import { isCancellation } from '../../bridge';
import type { OpenedFile } from '../../app/state';
import { compareVisually, type VisualComparisonResult } from './visualComparison';

export interface VisualComparisonState {
  result: VisualComparisonResult | null;
  comparing: boolean;
  error: string | null;
}

/** The visual comparison of the two files, run while `enabled` and both are there, again when a file or the option changes. */
export function useVisualComparison(
  enabled: boolean,
  base: OpenedFile | null,
  compare: OpenedFile | null,
  ignoreAntialiasing: boolean,
): VisualComparisonState {
  const [state, setState] = useState<VisualComparisonState>({ result: null, comparing: false, error: null });
  useEffect(() => {
    if (!enabled || !base || !compare) {
      setState({ result: null, comparing: false, error: null });
      return;
    }
    const controller = new AbortController();
    setState({ result: null, comparing: true, error: null });
    compareVisually(base, compare, { ignoreAntialiasing, signal: controller.signal }).then(
      (result) => {
        if (!controller.signal.aborted) setState({ result, comparing: false, error: null });
      },
      (failure: unknown) => {
        if (controller.signal.aborted || isCancellation(failure)) return;
        setState({ result: null, comparing: false, error: failure instanceof Error ? failure.message : String(failure) });
      },
    );
    return () => controller.abort();
  }, [enabled, base, compare, ignoreAntialiasing]);
  return state;
}
