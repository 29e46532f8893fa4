/** Replaces the whole interface when it could not start. */
export function StartupFailure({ message }: { message: string }) {
  return (
    <div className="flex min-h-screen items-center justify-center bg-gray-50 p-6">
      <div className="w-full max-w-lg rounded-2xl border border-red-200 bg-white p-8 shadow-sm">
        <h1 className="text-xl font-semibold text-red-600">Failed to Initialize Application</h1>
        <p className="mt-3 text-gray-700">An error occurred while starting the application.</p>
        <p className="mt-1 text-gray-700">Please try refreshing the page or contact support if the problem persists.</p>
        <details className="mt-5 rounded-lg bg-gray-50 p-3 text-sm">
          <summary className="cursor-pointer font-medium text-gray-700">Technical Details</summary>
          <pre className="mt-2 whitespace-pre-wrap break-words font-mono text-xs text-gray-800">{message}</pre>
        </details>
      </div>
    </div>
  );
}
