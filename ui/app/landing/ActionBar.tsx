import { ArrowDownTrayIcon, ArrowRightIcon } from '@heroicons/react/24/outline';
import { Spinner } from './Spinner';

export interface ActionBarProps {
  onApply: () => void;
  onDownload: () => void;
  isProcessing: boolean;
  processingProgress?: number;
  applyLabel?: string;
  downloadLabel?: string;
  applyDisabled?: boolean;
  downloadDisabled?: boolean;
  showProgress?: boolean;
}

/** The two actions every tool ends with: hand the result to another tool, or save it. */
export function ActionBar({
  onApply,
  onDownload,
  isProcessing,
  processingProgress = 0,
  applyLabel = 'Apply & Proceed',
  downloadLabel = 'Download',
  applyDisabled = false,
  downloadDisabled = false,
  showProgress = true,
}: ActionBarProps) {
  const showsProgress = isProcessing && showProgress;
  return (
    <div className="flex gap-3">
      <button
        type="button"
        onClick={onApply}
        disabled={isProcessing || applyDisabled}
        className="flex flex-1 items-center justify-center gap-2 rounded-lg bg-blue-600 px-4 py-2.5 font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50"
      >
        {showsProgress ? (
          <>
            <Spinner className="h-4 w-4 text-white" />
            <span>Processing{processingProgress > 0 ? ` ${Math.round(processingProgress)}%` : ''}</span>
          </>
        ) : (
          <>
            <span>{applyLabel}</span>
            <ArrowRightIcon className="h-4 w-4" aria-hidden="true" />
          </>
        )}
      </button>
      <button
        type="button"
        onClick={onDownload}
        disabled={isProcessing || downloadDisabled}
        className="flex flex-1 items-center justify-center gap-2 rounded-lg border border-gray-300 bg-white px-4 py-2.5 font-medium text-gray-800 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50"
      >
        <ArrowDownTrayIcon className="h-4 w-4" aria-hidden="true" />
        <span>{downloadLabel}</span>
      </button>
    </div>
  );
}
