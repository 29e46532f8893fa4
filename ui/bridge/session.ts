import { tokenHeaders } from './token';

let currentId: string | undefined;

/**
 * The id of this page load's engine session. Every handle the engine hands out belongs to it;
 * when the page goes away the session is ended so the engine frees them all.
 */
export function sessionId(): string {
  if (currentId === undefined) {
    currentId = crypto.randomUUID();
    window.addEventListener('pagehide', endSession);
    window.addEventListener('pageshow', reloadIfRestored);
  }
  return currentId;
}

export function sessionEndUrl(id: string): string {
  return `/api/session/end?session=${encodeURIComponent(id)}`;
}

// A kept-alive fetch outlives the page as a beacon does, and unlike a beacon it can carry the
// door token.
function endSession(): void {
  if (currentId === undefined) return;
  void fetch(sessionEndUrl(currentId), { method: 'POST', keepalive: true, headers: tokenHeaders() }).catch(() => {
    // The page is going away; a lost end only keeps its handles until the door stops.
  });
}

// A page restored from the back-forward cache still holds handles of the session it ended
// on hiding; starting over is the only way to get valid ones.
function reloadIfRestored(event: PageTransitionEvent): void {
  if (event.persisted) window.location.reload();
}
