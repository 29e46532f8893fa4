import { Spinner } from '../../app/landing';
import { statusTone, type StatusTone } from './autoDetectStatus';

const TONE_BOX: Record<StatusTone, string> = {
  failure: 'border-red-200 bg-red-50 text-red-800',
  success: 'border-green-200 bg-green-50 text-green-800',
  info: 'border-blue-200 bg-blue-50 text-blue-800',
};

interface ReorderPanelProps {
  canScan: boolean;
  isScanning: boolean;
  status: string;
  onAutoDetect: () => void;
  onReverse: () => void;
  onSwapOddAndEven: () => void;
}

const ARRANGE_BUTTON =
  'flex-1 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50';

/** The right-hand panel: whole-document arrangements, the automatic ordering and its last status. */
export function ReorderPanel({ canScan, isScanning, status, onAutoDetect, onReverse, onSwapOddAndEven }: ReorderPanelProps) {
  return (
    <div className="space-y-5">
      <section className="space-y-2">
        <h3 className="font-semibold text-gray-900">Arrange</h3>
        <div className="flex gap-2">
          <button type="button" className={ARRANGE_BUTTON} onClick={onReverse} disabled={isScanning}>
            Reverse order
          </button>
          <button type="button" className={ARRANGE_BUTTON} onClick={onSwapOddAndEven} disabled={isScanning}>
            Swap odd and even pages
          </button>
        </div>
      </section>
      <section className="space-y-3">
        <div className="flex items-center gap-2">
          <h3 className="font-semibold text-gray-900">Automated Ordering</h3>
          <span className="rounded-full bg-amber-100 px-2 py-0.5 text-xs font-medium text-amber-800">Experimental</span>
        </div>
        <button
          type="button"
          onClick={onAutoDetect}
          disabled={!canScan || isScanning}
          title="Use OCR to detect page numbers and sort automatically"
          className="flex w-full items-center justify-center gap-2 rounded-lg bg-blue-600 px-4 py-2 font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50"
        >
          {isScanning ? (
            <>
              <Spinner className="h-4 w-4 text-white" />
              Scanning...
            </>
          ) : (
            'Auto-detect & Sort'
          )}
        </button>
        <p className="text-sm text-gray-600">Detects page numbers at the bottom of pages and reorders them automatically.</p>
        {status && (
          <p role="status" data-testid="reorder-status" className={`rounded-lg border p-3 text-sm ${TONE_BOX[statusTone(status)]}`}>
            {status}
          </p>
        )}
      </section>
    </div>
  );
}
