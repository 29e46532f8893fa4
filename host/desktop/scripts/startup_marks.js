// Injected into the top frame only when the start-up log is on: forwards the page's
// performance marks named "vellora:..." to the host as they are made.
(() => {
  const channel = window.webkit?.messageHandlers?.velloraStartup;
  if (!channel) return;
  new PerformanceObserver((list) => {
    for (const mark of list.getEntries()) {
      if (mark.name.startsWith('vellora:')) channel.postMessage(mark.name);
    }
  }).observe({ type: 'mark', buffered: true });
})();
