// Injected into every frame before the interface runs: links that leave the interface open in
// the system's default program instead of inside the window. Mail and phone links always do
// (the window cannot show them, and navigating to them would only lose the interface); web
// links do when meant for a new window (target "_blank", or a Ctrl/Shift click). Listening in
// the bubbling phase on window lets the page's own handlers run first; a click they prevented
// is left alone.
(() => {
  const origin = 'vellora://app';
  const handlerSchemes = new Set(['mailto:', 'tel:']);
  const webSchemes = new Set(['http:', 'https:']);

  const nearestLink = (event) =>
    event
      .composedPath()
      .find(
        (node) =>
          (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) &&
          node.hasAttribute('href'),
      );

  const opensOutside = (url, link, event) => {
    if (handlerSchemes.has(url.protocol)) return true;
    if (!webSchemes.has(url.protocol)) return false;
    return link.target === '_blank' || event.ctrlKey || event.shiftKey;
  };

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = nearestLink(event);
    if (!link) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!opensOutside(url, link, event)) return;
    event.preventDefault();
    fetch(`${origin}/ipc/opener/open_url`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ url: url.href }),
    }).catch((error) => console.error('opening the link failed:', error));
  });
})();
