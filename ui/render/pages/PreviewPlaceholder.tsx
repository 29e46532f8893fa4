export interface PreviewPlaceholderProps {
  width: number;
  height: number;
  label?: string;
}

/** The grey box shown in place of a page that is not ready yet. */
export function PreviewPlaceholder({ width, height, label = 'Loading...' }: PreviewPlaceholderProps) {
  return (
    <div
      className="flex items-center justify-center bg-gray-100 text-sm text-gray-600"
      style={{ width, height }}
    >
      {label}
    </div>
  );
}
