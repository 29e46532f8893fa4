/** Shown in the main area while a tool screen's module loads. */
export function ToolLoading() {
  return (
    <div className="flex flex-1 items-center justify-center py-24" role="status">
      <div className="flex flex-col items-center gap-3">
        <div className="h-10 w-10 animate-spin rounded-full border-4 border-blue-200 border-t-blue-600" aria-hidden="true" />
        <p className="text-sm text-gray-600">Loading tool...</p>
      </div>
    </div>
  );
}
