import { after, before } from 'node:test';
import { launchBrowser, newPage } from './browser.mjs';
import { bridgeClientScript } from './client.mjs';
import { startServer } from './server.mjs';

/**
 * One server and one browser for the test file that calls this, torn down after its last
 * test whether the tests passed or not. Use the returned object inside tests only.
 */
export function useApp() {
  const app = {
    server: undefined,
    browser: undefined,
    /** A new page with the entry document loaded from the address that hands it the token. */
    async open(t, route = '/', { withClient = false } = {}) {
      const { context, page, errors } = await newPage(app.browser);
      t.after(() => context.close());
      if (withClient) await context.addInitScript({ content: await bridgeClientScript() });
      const url = new URL(route, app.server.url);
      url.hash = `token=${app.server.token}`;
      const response = await page.goto(url.href);
      return { page, errors, response };
    },
    /** A new page that also holds the bridge client as `window.velloraBridge`. */
    openWithClient(t) {
      return app.open(t, '/', { withClient: true });
    },
  };
  before(async () => {
    app.server = await startServer();
    app.browser = await launchBrowser();
  });
  after(async () => {
    await app.browser?.close();
    await app.server?.stop();
  });
  return app;
}
