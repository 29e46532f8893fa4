import { Dialog, DialogPanel } from '@headlessui/react';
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
