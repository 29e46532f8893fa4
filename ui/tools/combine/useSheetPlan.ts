import { useEffect, useState } from 'react';
import { isCancellation } from '../../bridge';
import type { PDFDocument } from '../../render/pdfService';
import { fetchSheetPlan, type SheetPlan } from './combineEngine';
import type { CombineConfig } from './combineSettingsStore';

/** A plan and the settings it was computed with, so a sheet is drawn with matching settings. */
export interface PlannedSheets {
  plan: SheetPlan;
  config: CombineConfig;
}

/**
 * The engine's sheet layouts for the document under `config`, recomputed on every change. The
 * previous plan stays until the new one arrives, so sheets do not blank while settings change;
 * a request overtaken by a newer one is cancelled.
 */
export function useSheetPlan(document: PDFDocument | null, config: CombineConfig): PlannedSheets | null {
  const [planned, setPlanned] = useState<PlannedSheets | null>(null);

  useEffect(() => {
    if (!document) {
      setPlanned(null);
      return;
    }
    const controller = new AbortController();
    fetchSheetPlan(document, config, controller.signal)
      .then((plan) => {
        if (!controller.signal.aborted) setPlanned({ plan, config });
      })
      .catch((error: unknown) => {
        if (controller.signal.aborted || isCancellation(error)) return;
        const problem = error instanceof Error && error.message ? error.message : 'Render failed';
        setPlanned((previous) => ({
          config,
          plan: { ...(previous?.plan ?? { sheetWidth: 0, sheetHeight: 0, rows: 1, columns: 1, sheetCount: 1 }), layouts: [], problem },
        }));
      });
    return () => controller.abort();
  }, [document, config]);

  return planned;
}
