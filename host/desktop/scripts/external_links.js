// Injected into every frame before the interface runs: links meant for a new window (target
// "_blank", or a Ctrl/Shift click) to the web or to a mail or phone handler open in the
// system's default program instead of inside the window. Listening in the bubbling phase on
// window lets the page's own handlers run first; a click they prevented is left alone.
(() => {
  const origin = 'vellora://app';
  const externalSchemes = new Set(['http:', 'https:', 'mailto:', 'tel:']);

  const nearestLink = (event) =>
    event
      .composedPath()
      .find(
        (node) =>
          (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) &&
          node.hasAttribute('href'),
      );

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
    if (!externalSchemes.has(url.protocol)) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    event.preventDefault();
    fetch(`${origin}/ipc/opener/open_url`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ url: url.href }),
    }).catch((error) => console.error('opening the link failed:', error));
  });
})();
