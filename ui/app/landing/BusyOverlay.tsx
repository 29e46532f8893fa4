import { Spinner } from './Spinner';

/** Covers the screen with a spinner and what is going on while a tool works. */
export function BusyOverlay({ message }: { message: string }) {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50" role="status">
      <div className="flex flex-col items-center gap-3 rounded-xl bg-white px-8 py-6 shadow-xl">
        <Spinner className="h-8 w-8 text-blue-600" />
        <p className="font-medium text-gray-900">{message}</p>
      </div>
    </div>
  );
}
