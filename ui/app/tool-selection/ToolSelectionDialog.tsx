import { ModalHeader, ModalShell } from '../dialogs/ModalShell';
import { ArrowDownTrayIcon, ChevronRightIcon } from '@heroicons/react/24/outline';
import { getToolIcon, toolCatalogue } from '../catalogue';

export interface ToolSelectionDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onToolSelected: (toolId: string) => void;
  /** When given, offers to leave the chain and save the current result instead. */
  onDownload?: () => void;
  currentToolId?: string;
}

/** Picks the tool that continues with the current document (header switch and chaining). */
export function ToolSelectionDialog({
  isOpen,
  onClose,
  onToolSelected,
  onDownload,
  currentToolId,
}: ToolSelectionDialogProps) {
  const selectableTools = toolCatalogue.flatMap((entry) => {
    const icon = getToolIcon(entry.route);
    return icon ? [{ entry, icon }] : [];
  });

  return (
    <ModalShell isOpen={isOpen} onClose={onClose} panelClassName="max-w-3xl max-h-[90vh]">
      <ModalHeader
        title="Select Next Tool"
        subtitle="Choose which tool to use next with the current PDF"
        onClose={onClose}
      />

      <div className="overflow-y-auto p-5">
        <div className="grid gap-3 sm:grid-cols-2">
          {selectableTools.map(({ entry, icon }) => {
            const isCurrent = entry.id === currentToolId;
            return (
              <button
                key={entry.id}
                type="button"
                aria-label={`Select ${entry.cardTitle} tool`}
                onClick={() => onToolSelected(entry.id)}
                className={`flex items-center gap-3 rounded-xl border p-3 text-left hover:border-blue-400 hover:bg-blue-50 ${
                  isCurrent ? 'border-blue-500 bg-blue-50 ring-2 ring-blue-200' : 'border-gray-200'
                }`}
              >
                <img src={icon} alt="" width={72} height={72} className="h-[72px] w-[72px] shrink-0" />
                <span className="min-w-0 flex-1">
                  <span className="flex items-center gap-2 font-semibold text-gray-900">
                    {entry.cardTitle}
                    {isCurrent && (
                      <span className="rounded-full bg-blue-600 px-2 py-0.5 text-xs font-medium text-white">Current</span>
                    )}
                  </span>
                  <span className="block text-sm text-gray-600">{entry.cardDescription}</span>
                </span>
                <ChevronRightIcon className="h-5 w-5 shrink-0 text-gray-400" aria-hidden="true" />
              </button>
            );
          })}
        </div>

        {onDownload && (
          <>
            <div className="my-4 flex items-center gap-3 text-sm text-gray-500">
              <span className="h-px flex-1 bg-gray-200" />
              or
              <span className="h-px flex-1 bg-gray-200" />
            </div>
            <button
              type="button"
              onClick={() => {
                onDownload();
                onClose();
              }}
              className="flex w-full items-center gap-3 rounded-xl border border-gray-200 p-3 text-left hover:bg-gray-50"
            >
              <ArrowDownTrayIcon className="h-6 w-6 text-gray-700" aria-hidden="true" />
              <span>
                <span className="block font-semibold text-gray-900">Download PDF</span>
                <span className="block text-sm text-gray-600">Skip workflow and download the current result</span>
              </span>
            </button>
          </>
        )}
      </div>

      <div className="flex justify-end border-t border-gray-200 p-4">
        <button type="button" onClick={onClose} className="rounded-lg border border-gray-300 px-4 py-2 text-gray-700 hover:bg-gray-50">
          Cancel
        </button>
      </div>
    </ModalShell>
  );
}
