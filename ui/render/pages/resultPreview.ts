/** What a tool's preview generator yields: an image handle and, optionally, its release. */
export interface ResultPreview {
  url: string;
  cleanup?: () => void;
}

/** Produces one page's result preview; must stop and reject when `signal` fires. */
export type PreviewGenerator = (signal: AbortSignal) => Promise<ResultPreview>;
