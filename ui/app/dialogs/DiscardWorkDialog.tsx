import { DialogTitle } from '@headlessui/react';
import { ModalShell } from './ModalShell';
import { SECONDARY_BUTTON } from './buttonStyles';

const DISCARD_BUTTON = 'rounded-lg bg-red-700 px-4 py-2 font-medium text-white hover:bg-red-800';

export interface DiscardWorkDialogProps {
  isOpen: boolean;
  /** What would be lost, e.g. "2 drawn areas". */
  work: string;
  onDiscard: () => void;
  onKeep: () => void;
}

/** Asks before work on the open document is thrown away; Escape and the close keep it. */
export function DiscardWorkDialog({ isOpen, work, onDiscard, onKeep }: DiscardWorkDialogProps) {
  return (
    <ModalShell isOpen={isOpen} onClose={onKeep} panelClassName="max-w-md">
      <div className="space-y-2 p-5">
        <DialogTitle className="text-lg font-semibold text-gray-900">Discard your work?</DialogTitle>
        <p className="text-sm text-gray-700">Opening another file throws away {work} on this one.</p>
      </div>
      <div className="flex justify-end gap-2 border-t border-gray-200 p-4">
        <button type="button" className={SECONDARY_BUTTON} onClick={onKeep}>
          Keep Working
        </button>
        <button type="button" className={DISCARD_BUTTON} onClick={onDiscard}>
          Discard
        </button>
      </div>
    </ModalShell>
  );
}

/** "1 drawn area", "3 placed signatures"; nothing to lose for a count of 0. */
export function countedWork(count: number, singular: string, plural: string): string | null {
  if (count <= 0) return null;
  return `${count} ${count === 1 ? singular : plural}`;
}
