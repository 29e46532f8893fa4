import { Square2StackIcon } from '@heroicons/react/24/outline';

export interface BatchApplyButtonProps {
  /** The button's tooltip, e.g. "Apply same crop to multiple files". */
  title: string;
  onClick: () => void;
  disabled?: boolean;
}

/** The "Batch Apply" button of a tool's header. */
export function BatchApplyButton({ title, onClick, disabled = false }: BatchApplyButtonProps) {
  return (
    <button
      type="button"
      title={title}
      onClick={onClick}
      disabled={disabled}
      className="flex items-center gap-1.5 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50"
    >
      <Square2StackIcon className="h-4 w-4" aria-hidden="true" />
      Batch Apply
    </button>
  );
}
