/** The two button looks of every dialog's footer: the quiet way out and the main action. */
export const SECONDARY_BUTTON = 'rounded-lg border border-gray-300 px-4 py-2 text-gray-700 hover:bg-gray-50';
export const PRIMARY_BUTTON =
  'rounded-lg bg-blue-600 px-4 py-2 font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50';
