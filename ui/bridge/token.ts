const STORAGE_KEY = 'vellora.doorToken';

/**
 * The headless door's per-launch token, sent as `X-Vellora-Token` with every request; undefined
 * in the desktop window, whose private scheme needs none.
 *
 * The door prints its address with the token in the fragment (`/#token=...`), which browsers
 * never send nor log. The first read moves it into the tab's sessionStorage, which belongs to
 * the door's origin (port included: another local server's pages cannot read it, unlike a
 * cookie), and takes it out of the address bar; reloads and route changes find it there.
 */
export function doorToken(): string | undefined {
  const fromAddress = takeTokenFromAddress();
  try {
    if (fromAddress !== undefined) sessionStorage.setItem(STORAGE_KEY, fromAddress);
    return fromAddress ?? sessionStorage.getItem(STORAGE_KEY) ?? undefined;
  } catch {
    // Storage refused (a private scheme may have none): the token of this load still serves.
    return fromAddress;
  }
}

/** Headers that carry the door token, when there is one. */
export function tokenHeaders(): Record<string, string> {
  const token = doorToken();
  return token === undefined ? {} : { 'X-Vellora-Token': token };
}

function takeTokenFromAddress(): string | undefined {
  if (typeof location === 'undefined' || !location.hash.includes('token=')) return undefined;
  const fragment = new URLSearchParams(location.hash.slice(1));
  const token = fragment.get('token');
  if (!token) return undefined;
  fragment.delete('token');
  const rest = fragment.toString();
  // The router's own history state is kept as it is.
  history.replaceState(history.state, '', `${location.pathname}${location.search}${rest ? `#${rest}` : ''}`);
  return token;
}

// Read as soon as the client loads, before the interface's router looks at the address.
doorToken();
