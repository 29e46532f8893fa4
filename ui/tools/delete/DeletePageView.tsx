import type { ProxyHandle } from '../../bridge';
import { PageCanvas, PreviewPlaceholder } from '../../render/pages';
import { DeletionMark } from './DeletionMark';

interface DeletePageViewProps {
  proxy: ProxyHandle | null;
  pageNumber: number;
  scale: number;
  /** The page at scale 1, in points. */
  pageSize: { width: number; height: number };
  marked: boolean;
  onToggle: () => void;
}

/** One page of the document under its deletion mark. */
export function DeletePageView({ proxy, pageNumber, scale, pageSize, marked, onToggle }: DeletePageViewProps) {
  const width = pageSize.width * scale;
  const height = pageSize.height * scale;
  return (
    <div className="relative bg-white shadow" style={{ width, height }} data-testid={`delete-page-${pageNumber}`}>
      {proxy ? (
        <PageCanvas proxy={proxy} pageNumber={pageNumber} scale={scale} width={width} height={height} />
      ) : (
        <PreviewPlaceholder width={width} height={height} label="Loading Page..." />
      )}
      <DeletionMark pageNumber={pageNumber} marked={marked} onToggle={onToggle} />
    </div>
  );
}
