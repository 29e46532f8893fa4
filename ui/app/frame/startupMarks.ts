/**
 * Performance marks of the start ("vellora:<step>"), so that the time to the first screen can
 * be measured in the real window (the desktop host logs them with VELLORA_LOG_STARTUP=1).
 */
export function markStartup(step: string): void {
  performance.mark(`vellora:${step}`);
}

/** Frames to wait for the home screen before giving up (another route, a failure panel). */
const MAX_FRAMES = 600;

/**
 * Marks "home-painted" once the home screen's tool cards are in `container` with every icon
 * loaded, and a frame showing them has been drawn (the next frame has begun).
 */
export function markWhenHomePainted(container: HTMLElement): void {
  let frames = 0;
  const check = () => {
    const icons = [...container.querySelectorAll<HTMLImageElement>('[data-tool-id] img')];
    if (icons.length > 0 && icons.every((icon) => icon.complete)) {
      requestAnimationFrame(() => markStartup('home-painted'));
    } else if (++frames < MAX_FRAMES) {
      requestAnimationFrame(check);
    }
  };
  requestAnimationFrame(check);
}
