import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { LoadingIndicator } from './LoadingIndicator';
import type { PreviewGenerator, ResultPreview } from './resultPreview';

/** Settings dragged through many values produce one preview, after this pause. */
export const PREVIEW_DELAY_MS = 200;

export interface LazyPageProps {
  pageNumber: number;
  width: number;
  height: number;
  generator: PreviewGenerator;
  /** Any value that changes whenever the result would change. */
  refreshKey: unknown;
}

/**
 * One page's result preview, generated after the user stops changing settings. A newer run
 * cancels the one still going, whose result is then released unseen; the image shown is released
 * when a newer one replaces it and when the preview is removed.
 */
export function LazyPage({ pageNumber, width, height, generator, refreshKey }: LazyPageProps) {
  const [imageUrl, setImageUrl] = useState<string | null>(null);
  const [processing, setProcessing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Each run calls the generator of the latest render, without restarting on a new function.
  const generatorRef = useRef(generator);
  useLayoutEffect(() => {
    generatorRef.current = generator;
  });
  const shownRef = useRef<ResultPreview | null>(null);
  // The image just replaced: released once its successor is in the page, so no <img> ever
  // points at a released image.
  const replacedRef = useRef<ResultPreview | null>(null);

  useEffect(() => {
    const controller = new AbortController();
    const timer = window.setTimeout(async () => {
      const { signal } = controller;
      setProcessing(true);
      setError(null);
      try {
        const result = await generatorRef.current(signal);
        if (signal.aborted) {
          result.cleanup?.();
          return;
        }
        replacedRef.current?.cleanup?.();
        replacedRef.current = shownRef.current;
        shownRef.current = result;
        setImageUrl(result.url);
      } catch {
        if (!signal.aborted) setError('Preview failed');
      } finally {
        if (!signal.aborted) setProcessing(false);
      }
    }, PREVIEW_DELAY_MS);
    // A change or removal cancels the wait and the run it started.
    return () => {
      window.clearTimeout(timer);
      controller.abort();
    };
  }, [refreshKey, pageNumber]);

  useEffect(() => {
    replacedRef.current?.cleanup?.();
    replacedRef.current = null;
  }, [imageUrl]);

  useEffect(
    () => () => {
      replacedRef.current?.cleanup?.();
      shownRef.current?.cleanup?.();
      replacedRef.current = null;
      shownRef.current = null;
    },
    [],
  );

  if (imageUrl !== null) {
    return (
      <div className="relative" style={{ width, height }}>
        <img src={imageUrl} alt={`Page ${pageNumber} Result`} className="h-full w-full object-contain" />
        {processing && (
          <div className="absolute right-2 top-2">
            <LoadingIndicator size="sm" />
          </div>
        )}
        {error !== null && !processing && (
          <div className="absolute inset-x-0 bottom-0 bg-red-50 py-1 text-center text-sm text-red-600">{error}</div>
        )}
      </div>
    );
  }
  const text = processing ? 'Processing...' : (error ?? 'Wait...');
  return (
    <div
      className={`flex items-center justify-center bg-gray-100 text-sm ${error !== null && !processing ? 'text-red-600' : 'text-gray-600'}`}
      style={{ width, height }}
    >
      {text}
    </div>
  );
}
