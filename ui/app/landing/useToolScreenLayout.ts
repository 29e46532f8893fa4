import { useEffect, useLayoutEffect } from 'react';
import { useLayoutMode } from '../frame/LayoutModeContext';

/**
 * A tool screen keeps the frame at the full window height while it is shown, so its landing
 * page never shows the footer (the page viewer clears the flag when it closes, for instance on
 * "Upload New"), and leaves both flags off when it goes.
 */
export function useToolScreenLayout() {
  const { isFullHeight, setFullHeight, setFullscreen } = useLayoutMode();
  // Before paint, so the footer never flashes up between the viewer closing and this.
  useLayoutEffect(() => {
    if (!isFullHeight) setFullHeight(true);
  }, [isFullHeight, setFullHeight]);
  useEffect(
    () => () => {
      setFullHeight(false);
      setFullscreen(false);
    },
    [setFullHeight, setFullscreen],
  );
}
