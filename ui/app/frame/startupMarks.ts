/**
 * Performance marks of the start ("vellora:<step>"), so that the time to the first screen can
 * be measured in the real window (the desktop host logs them with VELLORA_LOG_STARTUP=1).
 */
export function markStartup(step: string): void {
  performance.mark(`vellora:${step}`);
}

/** How long to wait for the home screen before giving up (another route, a failure panel). */
const GIVE_UP_MS = 10_000;

/**
 * Marks "home-rendered" when the home screen's tool cards are put in `container`,
 * "icons-loaded" when every icon has loaded, and "home-painted" once a frame showing them has
 * been drawn (the next frame has begun). The first two are seen as they happen, not at a frame,
 * so that a late frame shows as the gap before the last.
 */
export function markWhenHomePainted(container: HTMLElement): void {
  const icons = () => [...container.querySelectorAll<HTMLImageElement>('[data-tool-id] img')];
  const observer = new MutationObserver(() => {
    const found = icons();
    if (found.length === 0) return;
    observer.disconnect();
    markStartup('home-rendered');
    void Promise.all(found.map((icon) => icon.decode().catch(() => undefined))).then(() => {
      markStartup('icons-loaded');
      requestAnimationFrame(() => requestAnimationFrame(() => markStartup('home-painted')));
    });
  });
  observer.observe(container, { childList: true, subtree: true });
  setTimeout(() => observer.disconnect(), GIVE_UP_MS);
}
