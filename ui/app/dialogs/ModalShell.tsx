import { Dialog, DialogPanel, DialogTitle } from '@headlessui/react';
import { XMarkIcon } from '@heroicons/react/24/outline';
import type { ReactNode } from 'react';

interface ModalShellProps {
  isOpen: boolean;
  onClose: () => void;
  /** Size limits of the panel, e.g. "max-w-lg max-h-[85vh]". */
  panelClassName: string;
  children: ReactNode;
}

/** The dimmed backdrop and centred white panel that every dialog of the frame shares. */
export function ModalShell({ isOpen, onClose, panelClassName, children }: ModalShellProps) {
  return (
    <Dialog open={isOpen} onClose={onClose} className="relative z-50">
      <div className="fixed inset-0 bg-black/40" aria-hidden="true" />
      <div className="fixed inset-0 flex items-center justify-center p-4">
        <DialogPanel className={`flex w-full flex-col rounded-2xl bg-white shadow-xl ${panelClassName}`}>
          {children}
        </DialogPanel>
      </div>
    </Dialog>
  );
}

interface ModalHeaderProps {
  title: ReactNode;
  subtitle: ReactNode;
  onClose: () => void;
}

/** Title, one line of explanation and the close button at the top of a dialog. */
export function ModalHeader({ title, subtitle, onClose }: ModalHeaderProps) {
  return (
    <div className="flex items-start justify-between border-b border-gray-200 p-5">
      <div>
        <DialogTitle className="text-xl font-semibold text-gray-900">{title}</DialogTitle>
        <p className="text-sm text-gray-600">{subtitle}</p>
      </div>
      <button type="button" onClick={onClose} aria-label="Close" className="rounded p-1 text-gray-500 hover:bg-gray-100">
        <XMarkIcon className="h-6 w-6" aria-hidden="true" />
      </button>
    </div>
  );
}
