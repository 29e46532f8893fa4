import { useEffect, useState } from 'react';
import { formatZoomPercent, parseZoomInput } from './zoom';

export interface ZoomBoxProps {
  scale: number;
  /** A manual scale read from the box (0.1 to 5). */
  onScaleEntered: (scale: number) => void;
}

/** The scale as a percentage; read when the box is left or Enter is pressed. */
export function ZoomBox({ scale, onScaleEntered }: ZoomBoxProps) {
  const [text, setText] = useState(formatZoomPercent(scale));
  useEffect(() => setText(formatZoomPercent(scale)), [scale]);

  const commit = () => {
    const entered = parseZoomInput(text);
    // Text that is no number, or a number the clamp changed, shows what is in effect.
    setText(formatZoomPercent(entered ?? scale));
    if (entered !== undefined) onScaleEntered(entered);
  };

  return (
    <input
      type="text"
      aria-label="Zoom level"
      value={text}
      onChange={(event) => setText(event.target.value)}
      onBlur={commit}
      onKeyDown={(event) => {
        if (event.key === 'Enter') commit();
      }}
      className="w-16 rounded border border-gray-300 px-1 py-0.5 text-center text-sm"
    />
  );
}
