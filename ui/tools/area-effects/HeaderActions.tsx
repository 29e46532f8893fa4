import { ArrowUpTrayIcon } from '@heroicons/react/24/outline';
import { ActionBar } from '../../app/landing';

export interface HeaderActionsProps {
  onUploadNew: () => void;
  onApply: () => void;
  onDownload: () => void;
  isProcessing: boolean;
  progress: number;
  /** The download dialog shows its own progress while it is open. */
  showProgress: boolean;
}

export function HeaderActions({ onUploadNew, onApply, onDownload, isProcessing, progress, showProgress }: HeaderActionsProps) {
  return (
    <div className="flex items-center gap-2">
      <button
        type="button"
        onClick={onUploadNew}
        disabled={isProcessing}
        className="flex items-center gap-1.5 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50"
      >
        <ArrowUpTrayIcon className="h-4 w-4" aria-hidden="true" />
        Upload New
      </button>
      <ActionBar
        onApply={onApply}
        onDownload={onDownload}
        isProcessing={isProcessing}
        processingProgress={progress}
        applyLabel="Apply and proceed"
        downloadLabel="Download"
        showProgress={showProgress}
      />
    </div>
  );
}
