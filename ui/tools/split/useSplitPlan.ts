import { useEffect, useState } from 'react';
import { megabytesToBytes, planSplit, type SplitPlan } from './splitModes';
import type { SplitModeSettings } from './SplitModeBar';

export interface SplitPlanState {
  plan: SplitPlan | null;
  isPlanning: boolean;
  /** Why the engine could not plan, in its words ("The document has no bookmarks to split at"). */
  error: string | null;
}

const IDLE: SplitPlanState = { plan: null, isPlanning: false, error: null };

/** The engine's plan for the bookmark and size modes, made again whenever its setting changes. */
export function useSplitPlan(fileId: string | undefined, settings: SplitModeSettings): SplitPlanState {
  const [state, setState] = useState<SplitPlanState>(IDLE);
  const { mode, level, megabytes } = settings;
  useEffect(() => {
    if (!fileId || (mode !== 'bookmarks' && mode !== 'size')) {
      setState(IDLE);
      return;
    }
    const controller = new AbortController();
    setState({ plan: null, isPlanning: true, error: null });
    const request = mode === 'bookmarks' ? { mode, level } : { mode, maxBytes: megabytesToBytes(megabytes) };
    planSplit(fileId, request, controller.signal).then(
      (plan) => {
        if (!controller.signal.aborted) setState({ plan, isPlanning: false, error: null });
      },
      (failure: unknown) => {
        if (controller.signal.aborted) return;
        setState({ plan: null, isPlanning: false, error: failure instanceof Error ? failure.message : String(failure) });
      },
    );
    return () => controller.abort();
  }, [fileId, mode, level, megabytes]);
  return state;
}
