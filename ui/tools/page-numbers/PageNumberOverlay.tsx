import { ArrowsUpDownIcon } from '@heroicons/react/24/outline';
import { useState, type PointerEvent } from 'react';
import { DRAG_BAND_HEIGHT, EDGE_CLEARANCE, marginAtPointer } from './marginDrag';
import type { PageNumberConfig } from './pageNumberSettings';
import { pageNumberText } from './pageNumberText';

/** Points from the side of the page to a number placed left or right, as the engine places it. */
const SIDE_MARGIN = 36;

export interface PageNumberOverlayProps {
  pageNumber: number;
  pageCount: number;
  settings: PageNumberConfig;
  scale: number;
  /** The page box on screen, CSS pixels. */
  boxHeight: number;
  /** The page's displayed height, points. */
  pageHeight: number;
  onMarginChange: (bottomMargin: number) => void;
}

/**
 * The number as it will be stamped, over the original page, and the band the user drags it up
 * or down by. While dragging, the pointer stays captured by the band, so a fast move cannot
 * lose it.
 */
export function PageNumberOverlay({
  pageNumber,
  pageCount,
  settings,
  scale,
  boxHeight,
  pageHeight,
  onMarginChange,
}: PageNumberOverlayProps) {
  const [isHovered, setIsHovered] = useState(false);
  const [isDragging, setIsDragging] = useState(false);
  const active = isHovered || isDragging;
  const margin = settings.bottomMargin * scale;
  const [vertical, horizontal] = settings.position.split('-') as ['bottom' | 'top', 'left' | 'center' | 'right'];
  const atTop = vertical === 'top';
  const text = pageNumberText(pageNumber, pageCount, settings);
  const side = SIDE_MARGIN * scale;

  const follow = (event: PointerEvent<HTMLDivElement>) => {
    const box = event.currentTarget.parentElement?.getBoundingClientRect();
    if (!box) return;
    onMarginChange(marginAtPointer(boxHeight, event.clientY - box.top, scale, pageHeight, atTop));
  };

  return (
    <>
      {text !== null && (
        <div
          className="pointer-events-none absolute select-none whitespace-pre"
          // The engine places the text with one space after it (278 of 1000 units wide).
          style={{
            ...(atTop ? { top: margin } : { bottom: margin }),
            ...(horizontal === 'left' ? { left: side } : horizontal === 'right' ? { right: side } : { left: 0, right: 0 }),
            textAlign: horizontal === 'center' ? 'center' : undefined,
            color: settings.color,
            fontFamily: 'Helvetica, Arial, sans-serif',
            fontSize: settings.fontSize * scale,
            fontWeight: settings.isBold ? 'bold' : 'normal',
            fontStyle: settings.isItalic ? 'italic' : 'normal',
            lineHeight: 1,
            paddingRight: '0.278em',
          }}
          data-testid={`page-number-${pageNumber}`}
        >
          {text}
        </div>
      )}
      <div
        role="slider"
        aria-label="Page number position"
        aria-orientation="vertical"
        aria-valuenow={Math.round(settings.bottomMargin)}
        aria-valuemin={EDGE_CLEARANCE}
        aria-valuemax={Math.round(pageHeight - EDGE_CLEARANCE)}
        className="absolute inset-x-0 cursor-ns-resize touch-none"
        style={{ ...(atTop ? { top: margin } : { bottom: margin }), height: DRAG_BAND_HEIGHT }}
        data-testid={`page-number-band-${pageNumber}`}
        onPointerEnter={() => setIsHovered(true)}
        onPointerLeave={() => setIsHovered(false)}
        onPointerDown={(event) => {
          event.preventDefault();
          event.currentTarget.setPointerCapture(event.pointerId);
          setIsDragging(true);
        }}
        onPointerMove={(event) => {
          if (isDragging) follow(event);
        }}
        onPointerUp={(event) => {
          event.currentTarget.releasePointerCapture(event.pointerId);
          setIsDragging(false);
        }}
        onLostPointerCapture={() => setIsDragging(false)}
      >
        <div
          className={`absolute inset-x-0 ${atTop ? 'top-0 border-b-2' : 'bottom-0 border-t-2'} border-dashed border-blue-500 ${active ? 'opacity-100' : 'opacity-30'}`}
        />
        {active && (
          <ArrowsUpDownIcon className="absolute bottom-1 right-2 h-4 w-4 text-blue-600" aria-hidden="true" />
        )}
      </div>
    </>
  );
}
