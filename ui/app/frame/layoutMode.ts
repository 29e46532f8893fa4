/** Flags that screens set; the frame reads them together with the current path. */
export interface LayoutFlags {
  isFullscreen: boolean;
  isFullHeight: boolean;
}

/** These tools fill the window even on their landing page. */
const FULL_HEIGHT_PATHS = new Set(['/crop', '/hide']);

export interface FrameLayout {
  showHeader: boolean;
  showFooter: boolean;
  /** The frame is exactly the window's height and does not scroll itself. */
  fullHeight: boolean;
}

export function frameLayout(flags: LayoutFlags, pathname: string): FrameLayout {
  const fullHeight = flags.isFullHeight || FULL_HEIGHT_PATHS.has(pathname);
  return {
    showHeader: !flags.isFullscreen,
    showFooter: !flags.isFullscreen && !fullHeight,
    fullHeight,
  };
}
