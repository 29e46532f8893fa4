import { ArrowUturnLeftIcon, ArrowUturnRightIcon, CheckIcon } from '@heroicons/react/24/outline';
import type { MouseEvent } from 'react';
import type { ProxyHandle } from '../../bridge';
import { PageCanvas, PreviewPlaceholder } from '../../render/pages';
import type { ClickModifiers, Turn } from './pageTurns';

interface RotatePageViewProps {
  proxy: ProxyHandle | null;
  pageNumber: number;
  scale: number;
  /** The page as it is displayed before this tool turns it, at scale 1, in points. */
  pageSize: { width: number; height: number };
  turn: Turn;
  selected: boolean;
  onClick: (modifiers: ClickModifiers) => void;
  onRotate: (angle: number) => void;
}

const TURN_BUTTON =
  'rounded-full bg-white p-2 text-gray-700 shadow hover:bg-blue-50 hover:text-blue-700 focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-600';

/** One page turned as it will be saved: the drawing is turned on screen, the box takes its new shape. */
export function RotatePageView({ proxy, pageNumber, scale, pageSize, turn, selected, onClick, onRotate }: RotatePageViewProps) {
  const width = pageSize.width * scale;
  const height = pageSize.height * scale;
  const sideways = turn % 180 !== 0;
  const click = (event: MouseEvent) => onClick({ range: event.shiftKey, toggle: event.ctrlKey || event.metaKey });
  return (
    <div
      className={`relative bg-white shadow ${selected ? 'ring-4 ring-blue-500' : ''}`}
      style={{ width: sideways ? height : width, height: sideways ? width : height }}
      data-testid={`rotate-page-${pageNumber}`}
      data-turn={turn}
      onClick={click}
    >
      <div
        className="absolute left-1/2 top-1/2"
        style={{ width, height, transform: `translate(-50%, -50%) rotate(${turn}deg)` }}
      >
        {proxy ? (
          <PageCanvas proxy={proxy} pageNumber={pageNumber} scale={scale} width={width} height={height} />
        ) : (
          <PreviewPlaceholder width={width} height={height} label="Loading Page..." />
        )}
      </div>
      <div className="absolute right-2 top-2 flex gap-1" onClick={(event) => event.stopPropagation()}>
        {/* The keyboard's way to select: a toggle of its own, as Ctrl-click does with the pointer. */}
        <button
          type="button"
          className={`${TURN_BUTTON} ${selected ? 'text-blue-700' : ''}`}
          aria-label={`Select page ${pageNumber}`}
          aria-pressed={selected}
          title="Select"
          onClick={() => onClick({ range: false, toggle: true })}
        >
          <CheckIcon className="h-4 w-4" aria-hidden="true" />
        </button>
        <button type="button" className={TURN_BUTTON} aria-label={`Rotate page ${pageNumber} left`} title="Rotate left" onClick={() => onRotate(-90)}>
          <ArrowUturnLeftIcon className="h-4 w-4" aria-hidden="true" />
        </button>
        <button type="button" className={TURN_BUTTON} aria-label={`Rotate page ${pageNumber} right`} title="Rotate right" onClick={() => onRotate(90)}>
          <ArrowUturnRightIcon className="h-4 w-4" aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}
