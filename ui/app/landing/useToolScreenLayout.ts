import { useEffect } from 'react';
import { useLayoutMode } from '../frame/LayoutModeContext';

/** A tool screen asks for the full window height while it is shown and leaves both flags off. */
export function useToolScreenLayout() {
  const { setFullHeight, setFullscreen } = useLayoutMode();
  useEffect(() => {
    setFullHeight(true);
    return () => {
      setFullHeight(false);
      setFullscreen(false);
    };
  }, [setFullHeight, setFullscreen]);
}
