import { ArrowDownIcon, ArrowUpIcon } from '@heroicons/react/24/outline';
import type { ProxyHandle } from '../../bridge';
import { PageCanvas, PreviewPlaceholder } from '../../render/pages';
import { positionCaption } from './pageOrder';
import type { PageDetection } from './useAutoDetect';

interface ReorderPageViewProps {
  proxy: ProxyHandle | null;
  /** 1-based position in the current order. */
  position: number;
  /** 1-based page of the document standing there. */
  pageNumber: number;
  scale: number;
  /** The page at scale 1, in points. */
  pageSize: { width: number; height: number };
  /** Absent where the page cannot move that way. */
  onMoveUp?: () => void;
  onMoveDown?: () => void;
  isBeingScanned: boolean;
  detection?: PageDetection;
}

const ARROW_BUTTON =
  'rounded p-1 text-white hover:bg-white/20 disabled:cursor-not-allowed disabled:opacity-40';

/** The bottom tenth of the page, where the page number is read: yellow while read, green once read. */
function ScanStrip({ isBeingScanned, detection }: { isBeingScanned: boolean; detection?: PageDetection }) {
  if (!isBeingScanned && !detection) return null;
  const look = isBeingScanned
    ? { frame: 'border-yellow-400 bg-yellow-200/30', label: 'bg-yellow-400 text-yellow-950' }
    : { frame: 'border-green-500 bg-green-300/25', label: 'bg-green-700 text-white' };
  const label = isBeingScanned ? 'Scanning...' : `Detected (${Math.round(detection!.confidence)}%): ${detection!.text}`;
  return (
    <div className={`pointer-events-none absolute inset-x-0 bottom-0 h-[10%] border-2 ${look.frame}`} data-testid="scan-strip">
      <span className={`absolute right-1 top-1 rounded px-1.5 py-0.5 text-xs font-medium ${look.label}`}>{label}</span>
    </div>
  );
}

/** One position of the reorder view: the page, its arrows and caption, and the scan's strip. */
export function ReorderPageView(props: ReorderPageViewProps) {
  const { proxy, position, pageNumber, scale, pageSize, onMoveUp, onMoveDown, isBeingScanned, detection } = props;
  const width = pageSize.width * scale;
  const height = pageSize.height * scale;
  const caption = positionCaption(position, pageNumber);

  return (
    <div className="relative bg-white shadow" style={{ width, height }} data-testid={`reorder-page-${position}`}>
      {proxy ? (
        <PageCanvas proxy={proxy} pageNumber={pageNumber} scale={scale} width={width} height={height} />
      ) : (
        <PreviewPlaceholder width={width} height={height} />
      )}
      <ScanStrip isBeingScanned={isBeingScanned} detection={isBeingScanned ? undefined : detection} />
      <div className="absolute right-2 top-2 flex flex-col items-end gap-1">
        <div
          className={`flex items-center gap-1 rounded-lg px-2 py-1 text-sm font-medium text-white shadow ${
            caption.moved ? 'bg-green-700' : 'bg-blue-600'
          }`}
        >
          <button type="button" className={ARROW_BUTTON} onClick={onMoveUp} disabled={!onMoveUp} aria-label="Move Up" title="Move Up">
            <ArrowUpIcon className="h-4 w-4" aria-hidden="true" />
          </button>
          <button type="button" className={ARROW_BUTTON} onClick={onMoveDown} disabled={!onMoveDown} aria-label="Move Down" title="Move Down">
            <ArrowDownIcon className="h-4 w-4" aria-hidden="true" />
          </button>
          <span data-testid="position-caption">{caption.text}</span>
        </div>
        <span className="rounded bg-white/90 px-1.5 py-0.5 text-xs text-gray-600">Press arrows to reorder pages</span>
      </div>
    </div>
  );
}
