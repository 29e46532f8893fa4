import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';

const app = useApp();

/** A file named like a PDF that is none. */
async function damagedPdf(name) {
  const file = path.join(app.server.home, name);
  await writeFile(file, 'plain text, not a PDF');
  return file;
}

async function pick(page, file) {
  await queueDialogs(app.server, { open: [file] });
  await page.getByRole('button', { name: 'Upload PDF file' }).click();
}

const alertTitled = (page, title) => page.getByRole('alert').filter({ has: page.getByRole('heading', { name: title, exact: true }) });

/** Opens `route`, picks a damaged file, and checks that the landing page shows the load error itself. */
async function failToOpen(t, route) {
  const { page } = await app.open(t, route);
  await pick(page, await damagedPdf(`damaged${route.replace('/', '-')}.pdf`));
  const error = alertTitled(page, 'Error');
  await error.waitFor();
  assert.match(await error.textContent(), /Failed to load PDF: /);
  return page;
}

describe('a file that fails to load', () => {
  test('Sign shows the load error itself on its landing page', async (t) => {
    await failToOpen(t, '/sign');
  });

  test('Crop shows the load error, and an "Upload Error" whose "Try again" loads the file again', async (t) => {
    const page = await failToOpen(t, '/crop');
    const upload = alertTitled(page, 'Upload Error');
    assert.match(await upload.textContent(), /Please select a valid PDF file|Failed to upload the PDF file|appears to be corrupted/);

    const loadAgain = page.waitForRequest((request) => request.url().endsWith('/api/documents') && request.method() === 'POST');
    await upload.getByRole('button', { name: 'Try again' }).click();
    await loadAgain;
    await alertTitled(page, 'Upload Error').waitFor();
    await page.getByRole('heading', { name: 'How to Crop PDF Borders' }).waitFor();
  });
});

describe('"Upload New" returns to the landing page', () => {
  for (const route of ['/sign', '/save-toner', '/add-text']) {
    test(`${route} shows its landing page without the footer`, async (t) => {
      const pdf = await writePdf(path.join(app.server.home, `again${route.replace('/', '-')}.pdf`), [LETTER]);
      const { page, errors } = await app.open(t, route);
      await pick(page, pdf);
      await page.getByTestId('pdf-viewer').waitFor();
      await page.getByRole('button', { name: 'Upload New' }).click();
      await page.getByRole('button', { name: 'Upload PDF file' }).waitFor();
      await page.waitForTimeout(300);
      assert.equal(await page.locator('footer').count(), 0);
      assert.deepEqual(errors, []);
    });
  }
});
