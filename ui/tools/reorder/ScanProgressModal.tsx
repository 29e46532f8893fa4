import { Spinner } from '../../app/landing';
import { progressPercent } from './autoDetectStatus';

interface ScanProgressModalProps {
  status: string;
  current: number;
  total: number;
}

/** The layer over the darkened screen while the page numbers are read. */
export function ScanProgressModal({ status, current, total }: ScanProgressModalProps) {
  const percent = progressPercent(current, total);
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50" role="dialog" aria-modal="true" aria-label="Detecting Page Numbers">
      <div className="w-full max-w-sm space-y-4 rounded-xl bg-white p-6 shadow-xl">
        <h2 className="text-lg font-semibold text-gray-900">Detecting Page Numbers</h2>
        <div className="flex items-center gap-3">
          <Spinner className="h-6 w-6 text-blue-600" />
          <p className="text-sm text-gray-700" data-testid="scan-modal-status">{status}</p>
        </div>
        {total > 0 && (
          <div className="space-y-1">
            <div className="flex justify-between text-sm text-gray-600">
              <span>Progress</span>
              <span>{percent}%</span>
            </div>
            <div className="h-2 overflow-hidden rounded-full bg-gray-200">
              <div className="h-full bg-blue-600 transition-all" style={{ width: `${percent}%` }} />
            </div>
          </div>
        )}
      </div>
    </div>
  );
}
