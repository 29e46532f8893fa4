export type LoadingIndicatorSize = 'sm' | 'md' | 'lg';

export interface LoadingIndicatorProps {
  size?: LoadingIndicatorSize;
  message?: string;
  /** 0 to 100; shows a progress row and bar when given. */
  progress?: number;
  /** A white card centred on a dimmed layer over the whole window. */
  overlay?: boolean;
}

const RING_PIXELS: Record<LoadingIndicatorSize, number> = { sm: 16, md: 24, lg: 32 };

/** The spinner every tool shows while it works, with an optional message and progress. */
export function LoadingIndicator({ size = 'md', message, progress, overlay = false }: LoadingIndicatorProps) {
  const ring = RING_PIXELS[size];
  const content = (
    <div className="flex flex-col items-center gap-2" role="status">
      <div
        className="animate-spin rounded-full border-2 border-gray-200 border-t-blue-600"
        style={{ width: ring, height: ring }}
        data-testid="loading-ring"
      />
      {message !== undefined && <p className="text-sm text-gray-700">{message}</p>}
      {typeof progress === 'number' && (
        <div className="w-48">
          <div className="mb-1 flex justify-between text-xs text-gray-600">
            <span>Progress</span>
            <span>{Math.round(progress)}%</span>
          </div>
          <div className="h-2 overflow-hidden rounded bg-gray-200">
            <div
              className="h-full bg-blue-600 transition-[width]"
              style={{ width: `${Math.min(100, Math.max(0, progress))}%` }}
              data-testid="progress-bar"
            />
          </div>
        </div>
      )}
    </div>
  );
  if (!overlay) return content;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50" data-testid="loading-overlay">
      <div className="rounded-lg bg-white p-6 shadow-xl">{content}</div>
    </div>
  );
}
