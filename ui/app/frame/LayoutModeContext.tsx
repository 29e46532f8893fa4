import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';
import type { LayoutFlags } from './layoutMode';

export interface LayoutMode extends LayoutFlags {
  toggleFullscreen: () => void;
  setFullscreen: (value: boolean) => void;
  setFullHeight: (value: boolean) => void;
}

const LayoutModeContext = createContext<LayoutMode | null>(null);

export function LayoutModeProvider({ children }: { children: ReactNode }) {
  const [isFullscreen, setFullscreen] = useState(false);
  const [isFullHeight, setFullHeight] = useState(false);
  const toggleFullscreen = useCallback(() => setFullscreen((value) => !value), []);

  const value = useMemo(
    () => ({ isFullscreen, isFullHeight, toggleFullscreen, setFullscreen, setFullHeight }),
    [isFullscreen, isFullHeight, toggleFullscreen],
  );
  return <LayoutModeContext.Provider value={value}>{children}</LayoutModeContext.Provider>;
}

export function useLayoutMode(): LayoutMode {
  const value = useContext(LayoutModeContext);
  if (!value) throw new Error('useLayoutMode must be used within a LayoutModeProvider');
  return value;
}
