/** The scheme the desktop window serves the page on; the browser door is http on loopback. */
const WINDOW_SCHEME = 'vellora:';

/** Whether the page is shown in the desktop window rather than in a browser through the loopback door. */
export function isDesktopWindow(location: Pick<Location, 'protocol'> = window.location): boolean {
  return location.protocol === WINDOW_SCHEME;
}
