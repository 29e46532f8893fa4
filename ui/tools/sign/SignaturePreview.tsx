/** Tallest the saved signature is shown in the settings panel, in pixels. */
const PREVIEW_MAX_HEIGHT = 80;

/** The saved drawing: the unit square stretched to the signature's proportions. */
export function SignaturePreview({ path, aspectRatio, color }: { path: string; aspectRatio: number; color: string }) {
  return (
    <svg
      viewBox="0 0 1 1"
      preserveAspectRatio="none"
      role="img"
      aria-label="Saved signature"
      className="mx-auto block w-full"
      style={{ aspectRatio: String(aspectRatio), maxWidth: PREVIEW_MAX_HEIGHT * aspectRatio }}
    >
      <path d={path} fill="none" stroke={color} strokeWidth={0.01} strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}
