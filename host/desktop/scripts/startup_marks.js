// Injected into the top frame only when the start-up log is on: forwards the page's
// performance marks named "vellora:..." to the host with the time each was made (milliseconds
// since 1970), since observers hear of marks late, when the page is idle.
(() => {
  const channel = window.webkit?.messageHandlers?.velloraStartup;
  if (!channel) return;
  new PerformanceObserver((list) => {
    for (const mark of list.getEntries()) {
      if (mark.name.startsWith('vellora:')) channel.postMessage(`${mark.name} ${performance.timeOrigin + mark.startTime}`);
    }
  }).observe({ type: 'mark', buffered: true });
})();
