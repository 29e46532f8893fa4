import { CheckCircleIcon, XMarkIcon } from '@heroicons/react/24/outline';
import { useEffect, useState } from 'react';
import { opener } from '../../bridge';
import { isDesktopWindow } from '../../bridge/door';
import { dismissSaved, splitSavedPath, useLastSaved } from './savedFiles';

const ACTION_CLASS =
  'rounded-lg border border-gray-300 bg-white px-3 py-1.5 text-sm font-medium text-gray-800 hover:bg-gray-50 focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-600';

/**
 * After a save, says which file was written and in which folder; in the desktop window it offers
 * to open the file or show it in its folder. It stays until dismissed or the next save.
 */
export function SaveConfirmation({ desktop = isDesktopWindow() }: { desktop?: boolean }) {
  const saved = useLastSaved();
  const [failure, setFailure] = useState<string | null>(null);
  useEffect(() => setFailure(null), [saved]);
  if (!saved) return null;
  const { name, folder } = splitSavedPath(saved.path);

  // The opener's own reason stays in the debug log; the user hears what did not happen.
  const attempt = (action: (path: string) => Promise<void>, what: string) => () =>
    void action(saved.path).catch(() => setFailure(`Could not ${what} ${name}.`));

  return (
    <div
      role="status"
      aria-label="Saved"
      className="fixed bottom-4 right-4 z-[60] flex max-w-md items-start gap-3 rounded-xl border border-green-200 bg-white p-4 shadow-lg"
    >
      <CheckCircleIcon className="h-6 w-6 shrink-0 text-green-700" aria-hidden="true" />
      <div className="min-w-0 flex-1 space-y-2">
        <p className="text-sm text-gray-900">
          <span className="font-semibold break-all">{name}</span> saved
          {folder && (
            <>
              {' '}
              in <span className="break-all">{folder}</span>
            </>
          )}
        </p>
        {desktop && (
          <div className="flex flex-wrap gap-2">
            <button type="button" className={ACTION_CLASS} onClick={attempt(opener.openPath, 'open')}>
              Open
            </button>
            <button type="button" className={ACTION_CLASS} onClick={attempt(opener.showInFolder, 'show')}>
              Show in Folder
            </button>
          </div>
        )}
        {failure && <p className="text-sm text-red-700">{failure}</p>}
      </div>
      <button
        type="button"
        aria-label="Dismiss"
        onClick={dismissSaved}
        className="rounded p-1 text-gray-600 hover:bg-gray-100 focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-600"
      >
        <XMarkIcon className="h-4 w-4" aria-hidden="true" />
      </button>
    </div>
  );
}
