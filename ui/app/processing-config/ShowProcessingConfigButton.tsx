import { CodeBracketIcon } from '@heroicons/react/24/outline';

/** The last entry of every tool's settings panel: opens the processing configuration dialog. */
export function ShowProcessingConfigButton({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="flex w-full items-center justify-center gap-2 rounded-lg px-4 py-2 text-sm text-gray-600 hover:bg-gray-100"
    >
      <CodeBracketIcon className="h-4 w-4" aria-hidden="true" />
      Show processing config
    </button>
  );
}
