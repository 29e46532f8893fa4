import { DialogTitle } from '@headlessui/react';
import { ModalShell } from '../dialogs/ModalShell';
import { XMarkIcon } from '@heroicons/react/24/outline';
import type { ReactNode } from 'react';

interface InfoDialogProps {
  isOpen: boolean;
  onClose: () => void;
  title: string;
  children: ReactNode;
}

/** A read-only dialog with a title, free content and a "Close" button. */
export function InfoDialog({ isOpen, onClose, title, children }: InfoDialogProps) {
  return (
    <ModalShell isOpen={isOpen} onClose={onClose} panelClassName="max-w-lg max-h-[85vh]">
      <div className="flex items-center justify-between border-b border-gray-200 px-6 py-4">
        <DialogTitle className="text-lg font-semibold text-gray-900">{title}</DialogTitle>
        <button
          type="button"
          onClick={onClose}
          aria-label="Close dialog"
          className="rounded p-1 text-gray-500 hover:bg-gray-100 hover:text-gray-700"
        >
          <XMarkIcon className="h-5 w-5" aria-hidden="true" />
        </button>
      </div>
      <div className="space-y-3 overflow-y-auto px-6 py-4 text-sm leading-relaxed text-gray-700">{children}</div>
      <div className="flex justify-end border-t border-gray-200 px-6 py-3">
        <button
          type="button"
          onClick={onClose}
          className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
        >
          Close
        </button>
      </div>
    </ModalShell>
  );
}
