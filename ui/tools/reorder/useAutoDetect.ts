import { useCallback, useEffect, useRef, useState } from 'react';
import type { DocumentHandle } from '../../bridge';
import { usePageOrderStore } from '../../app/state';
import {
  CLOSE_AFTER_SUCCESS_MS,
  CLOSE_AFTER_VERDICT_MS,
  STATUS_ANALYZING,
  STATUS_FAILED,
  STATUS_INITIALIZING,
  scanningStatus,
} from './autoDetectStatus';
import { detectPageNumbers } from './pageNumberDetectionService';

/** What the overlays show of one page's reading. */
export interface PageDetection {
  text: string;
  confidence: number;
}

export interface AutoDetectState {
  isScanning: boolean;
  progress: { current: number; total: number };
  status: string;
  /** 0-based index of the page being read, or null. */
  scanningPage: number | null;
  /** By 0-based page index. */
  detections: ReadonlyMap<number, PageDetection>;
}

const IDLE: AutoDetectState = {
  isScanning: false,
  progress: { current: 0, total: 0 },
  status: '',
  scanningPage: null,
  detections: new Map(),
};

/**
 * "Auto-detect & Sort": reads the printed page numbers of `document` (its own page order) and,
 * when they form an unbroken run, replaces the page order with the one they give. Everything
 * is forgotten when the document changes; leaving the screen cancels a running scan.
 */
export function useAutoDetect(document: DocumentHandle | null) {
  const [state, setState] = useState<AutoDetectState>(IDLE);
  const scanRef = useRef<AbortController | null>(null);
  const closeTimerRef = useRef<number | undefined>(undefined);

  const stopScan = useCallback(() => {
    scanRef.current?.abort();
    scanRef.current = null;
    window.clearTimeout(closeTimerRef.current);
  }, []);

  useEffect(() => {
    setState(IDLE);
    return stopScan;
  }, [document, stopScan]);

  const update = (scan: AbortController, change: (state: AutoDetectState) => AutoDetectState) => {
    if (scanRef.current === scan) setState(change);
  };

  const run = useCallback(async () => {
    if (!document || scanRef.current) return;
    const scan = new AbortController();
    scanRef.current = scan;
    window.clearTimeout(closeTimerRef.current);
    setState({ ...IDLE, isScanning: true, status: STATUS_INITIALIZING, detections: new Map() });

    const closeLater = (delay: number) => {
      closeTimerRef.current = window.setTimeout(() => {
        update(scan, (current) => ({ ...current, isScanning: false }));
        if (scanRef.current === scan) scanRef.current = null;
      }, delay);
    };
    try {
      const result = await detectPageNumbers(document, {
        signal: scan.signal,
        onProgress: (current, total) =>
          update(scan, (s) => ({ ...s, progress: { current, total }, status: scanningStatus(current, total), scanningPage: current - 1 })),
        onPageResult: (pageIndex, text, confidence) =>
          update(scan, (s) => ({ ...s, detections: new Map(s.detections).set(pageIndex, { text, confidence }) })),
      });
      update(scan, (s) => ({ ...s, scanningPage: null, status: STATUS_ANALYZING }));
      if (scanRef.current !== scan) return;
      if (result.suggestion) usePageOrderStore.getState().setPageOrder(result.suggestion.map((page) => page - 1));
      update(scan, (s) => ({ ...s, status: result.status }));
      closeLater(result.suggestion ? CLOSE_AFTER_SUCCESS_MS : CLOSE_AFTER_VERDICT_MS);
    } catch {
      update(scan, (s) => ({ ...s, scanningPage: null, status: STATUS_FAILED }));
      if (scanRef.current === scan) closeLater(CLOSE_AFTER_VERDICT_MS);
    }
  }, [document]);

  return { ...state, run };
}
