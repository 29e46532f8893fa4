import { ArrowUpTrayIcon } from '@heroicons/react/24/outline';
import type { ReactNode } from 'react';
import { ActionBar, type ActionBarProps } from './ActionBar';
import { say } from '../words';

export interface ToolHeaderActionsProps extends ActionBarProps {
  onUploadNew: () => void;
  /** The tool's own actions before "Upload New" (Add Text's and Sign's "Batch Apply"). */
  leadingActions?: ReactNode;
  /** The tool's own actions between "Upload New" and the action bar (Crop's "Batch Apply"). */
  middleActions?: ReactNode;
}

/** Starts over with another file. */
export function UploadNewButton({ onClick, disabled }: { onClick: () => void; disabled?: boolean }) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      className="flex items-center gap-1.5 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50"
    >
      <ArrowUpTrayIcon className="h-4 w-4" aria-hidden="true" />
      {say('Upload New')}
    </button>
  );
}

/** What a tool screen shows in the viewer's toolbar: start over with another file, then the action bar. */
export function ToolHeaderActions({ onUploadNew, leadingActions, middleActions, ...actionBar }: ToolHeaderActionsProps) {
  return (
    <div className="flex items-center gap-2">
      {leadingActions}
      <UploadNewButton onClick={onUploadNew} disabled={actionBar.isProcessing} />
      {middleActions}
      <ActionBar {...actionBar} />
    </div>
  );
}
