import type { DocumentHandle, ProxyHandle } from '../../bridge';
import { Spinner } from '../../app/landing';
import { PageCanvas, PreviewPlaceholder } from '../../render/pages';
import { useDeskewStore } from './deskewStore';
import { angleOf, badgeText, detectedAngleOf, isLevel, pageActionFor, previewTurn } from './pageAngles';

export interface DeskewPageViewProps {
  document: DocumentHandle;
  proxy: ProxyHandle | null;
  pageNumber: number;
  scale: number;
  /** The page as displayed (rotation applied), points. */
  pageSize: { width: number; height: number };
  isCurrent: boolean;
  /** Detects this page now. */
  onDetect: (pageNumber: number) => void;
}

/** Side of the grid's squares, CSS pixels. */
const GRID_SPACING = 40;
const GRID_LINE = 'rgba(59, 130, 246, 0.1)';
const GRID_BACKGROUND = {
  backgroundImage: `linear-gradient(to right, ${GRID_LINE} 1px, transparent 1px), linear-gradient(to bottom, ${GRID_LINE} 1px, transparent 1px)`,
  backgroundSize: `${GRID_SPACING}px ${GRID_SPACING}px`,
};
const AXIS_DOT = 8;

/**
 * One page turned on screen by its correction angle, where the saved file turns it too. The current page carries a ring, the angle
 * badge and its action, and optionally a fixed grid and the detection axis.
 */
export function DeskewPageView({ document, proxy, pageNumber, scale, pageSize, isCurrent, onDetect }: DeskewPageViewProps) {
  const index = pageNumber - 1;
  const angle = useDeskewStore((state) => angleOf(state.angles, index));
  const axis = useDeskewStore((state) => state.detectedAxes[index]);
  const isDetecting = useDeskewStore((state) => state.isDetecting);
  const showGrid = useDeskewStore((state) => state.showGrid);
  const showDetectionAxis = useDeskewStore((state) => state.showDetectionAxis);
  const setAngle = useDeskewStore((state) => state.setAngle);
  const width = pageSize.width * scale;
  const height = pageSize.height * scale;
  const detected = detectedAngleOf(axis);
  const action = pageActionFor(angle, detected, isDetecting);
  const turn = previewTurn(angle);

  return (
    <div className="relative" style={{ width, height }} data-testid={`deskew-page-${pageNumber}`} data-angle={angle}>
      <div
        className="bg-white shadow"
        style={{ width, height, transform: `rotate(${turn}deg)`, transition: 'transform 0.1s linear' }}
        data-testid={`deskew-page-turn-${pageNumber}`}
      >
        {proxy ? (
          <PageCanvas proxy={proxy} document={document} pageNumber={pageNumber} scale={scale} width={width} height={height} />
        ) : (
          <PreviewPlaceholder width={width} height={height} label="Loading..." />
        )}
      </div>

      {isCurrent && (
        <>
          <div className="pointer-events-none absolute inset-0 ring-4 ring-blue-500" />
          {showGrid && <div className="pointer-events-none absolute inset-0" style={GRID_BACKGROUND} data-testid="deskew-grid" />}
          {showDetectionAxis && axis !== undefined && (
            <div className="pointer-events-none absolute inset-0 overflow-hidden" data-testid="deskew-axis">
              <div className="absolute inset-0" style={{ transform: `rotate(${turn}deg)` }}>
                <div className="absolute inset-0" style={{ transform: `rotate(${axis}deg)` }}>
                  <div className="absolute bg-red-500 opacity-50" style={{ left: -width / 2, top: height / 2, width: width * 2, height: 1 }} />
                  <div className="absolute bg-red-500 opacity-50" style={{ top: -height / 2, left: width / 2, height: height * 2, width: 1 }} />
                  <div
                    className="absolute rounded-full bg-red-500"
                    style={{ left: width / 2 - AXIS_DOT / 2, top: height / 2 - AXIS_DOT / 2, width: AXIS_DOT, height: AXIS_DOT }}
                  />
                </div>
              </div>
            </div>
          )}
          <div className="absolute right-2 top-2 flex flex-col items-end gap-2">
            <span
              className={`rounded-full px-3 py-1 text-sm font-semibold text-white shadow ${isLevel(angle) ? 'bg-blue-600' : 'bg-green-700'}`}
              data-testid="deskew-angle-badge"
            >
              {badgeText(angle)}
            </span>
            {action === 'processing' && (
              <button type="button" disabled className="flex items-center gap-2 rounded-lg bg-white px-3 py-1.5 text-sm text-gray-500 shadow">
                <Spinner className="h-4 w-4 text-blue-600" />
                Processing...
              </button>
            )}
            {action === 'align' && detected !== undefined && (
              <button
                type="button"
                onClick={() => setAngle(index, detected)}
                className="rounded-lg bg-white px-3 py-1.5 text-sm font-medium text-blue-700 shadow hover:bg-blue-50"
              >
                Align to detected angle
              </button>
            )}
            {action === 'detect' && (
              <button
                type="button"
                onClick={() => onDetect(pageNumber)}
                className="rounded-lg bg-blue-600 px-3 py-1.5 text-sm font-medium text-white shadow hover:bg-blue-700"
              >
                Auto-Detect
              </button>
            )}
          </div>
        </>
      )}
    </div>
  );
}
