import { useEffect } from 'react';
import { useLayoutMode } from '../../app/frame/LayoutModeContext';

/** The viewer covers the whole window: both frame flags are set while it is open. */
export function useLayoutModeFlags() {
  const { setFullscreen, setFullHeight } = useLayoutMode();
  useEffect(() => {
    setFullscreen(true);
    setFullHeight(true);
    return () => {
      setFullscreen(false);
      setFullHeight(false);
    };
  }, [setFullscreen, setFullHeight]);
}
