import path from 'node:path';
import { LETTER, writePdf } from './fixtures.mjs';
import { queueDialogs } from './server.mjs';

/** Writes a document of `count` Letter pages ("Page 1", "Page 2", ...) into the server's home. */
export function writeLongPdf(server, count = 300, name = `long-${count}.pdf`) {
  return writePdf(path.join(server.home, name), Array.from({ length: count }, () => LETTER));
}

/**
 * Opens `pdf` on the developer screen "/test-preview" through the scripted open dialog and
 * waits for the viewer. Returns the page and locators of the viewer's parts.
 */
export async function openInTestPreview(app, t, pdf) {
  const { page, errors } = await app.open(t, '/test-preview');
  await queueDialogs(app.server, { open: [pdf] });
  await page.getByRole('button', { name: 'Upload PDF file' }).click();
  const viewer = page.getByTestId('pdf-viewer');
  await viewer.waitFor();
  return {
    page,
    errors,
    viewer,
    list: page.getByLabel('Pages', { exact: true }),
    pageBox: page.getByLabel('Page number'),
    zoomBox: page.getByLabel('Zoom level'),
    pageView: (number) => page.locator(`[data-testid="preview-page"][data-page="${number}"]`),
  };
}

/** Moves the list's scroll position; the browser then sends the scroll event a user's scroll would. */
export async function scrollListTo(list, top) {
  await list.evaluate((element, value) => {
    element.scrollTop = value;
  }, top);
}

/**
 * A control of the viewer's toolbar found by `find(toolbar)`, with "More" opened first when the
 * window is too narrow to show it on the row.
 */
export async function toolbarControl(page, find) {
  const toolbar = page.getByRole('toolbar', { name: 'Viewer toolbar' });
  const control = find(toolbar);
  const more = toolbar.getByRole('button', { name: 'More', exact: true });
  if (!(await control.isVisible()) && (await more.count()) > 0 && (await more.getAttribute('aria-expanded')) !== 'true') {
    await more.click();
  }
  return control;
}
