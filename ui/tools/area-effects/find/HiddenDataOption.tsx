import type { HideSearchStore } from './searchStore';

export const HIDDEN_DATA_NOTE =
  'Removes the document information and XMP metadata, attached files, scripts and actions that run on opening, ' +
  'page thumbnails, hidden layers and private application data, and form values and bookmark titles that ' +
  'mention a searched term. Earlier revisions cannot survive either: the whole file is written anew. ' +
  'Secure Flattening always removes all of it.';

/** Hide Content's choice on the standard download. */
export function HiddenDataOption({ search }: { search: Pick<HideSearchStore, 'removeHiddenData' | 'setRemoveHiddenData'> }) {
  return (
    <div className="rounded-xl border border-gray-200 p-4">
      <label className="flex cursor-pointer items-center gap-2 text-sm font-medium text-gray-900">
        <input
          type="checkbox"
          checked={search.removeHiddenData}
          onChange={(event) => search.setRemoveHiddenData(event.target.checked)}
          className="h-4 w-4 accent-blue-600"
        />
        Remove hidden data
      </label>
      <p className="mt-1 text-xs text-gray-600">{HIDDEN_DATA_NOTE}</p>
    </div>
  );
}
