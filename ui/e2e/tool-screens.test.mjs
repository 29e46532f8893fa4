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

// Each kind of landing page: the plain one (Sign), those with their own retry (Crop, Delete Pages)
// and the area tools (Save Toner).
const ONE_ERROR = [
  ['/sign', 'Error'],
  ['/crop', 'Upload Error'],
  ['/delete-pages', 'Upload Error'],
  ['/save-toner', 'Error'],
];

describe('a file that fails to load', () => {
  for (const [route, title] of ONE_ERROR) {
    test(`${route} says it once, under "${title}", naming the file and the reason`, async (t) => {
      const { page, errors } = await app.open(t, route);
      const name = `damaged${route.replace('/', '-')}.pdf`;
      await pick(page, await damagedPdf(name));
      const error = alertTitled(page, title);
      await error.waitFor();
      assert.match(await error.textContent(), new RegExp(`Could not open ${name}: the file is not a PDF\\.`));
      assert.equal(await page.getByRole('alert').count(), 1, 'one message');
      assert.equal(await page.getByText('Application Error').count(), 0);
      assert.equal(await page.getByTestId('pdf-viewer').count(), 0);
      assert.deepEqual(errors.filter((error) => !error.includes('status of 422')), []);
    });
  }

  test('Crop\'s "Try again" loads the file again and says it once more', async (t) => {
    const { page } = await app.open(t, '/crop');
    await pick(page, await damagedPdf('again-crop.pdf'));
    const upload = alertTitled(page, 'Upload Error');
    await upload.waitFor();
    const loadAgain = page.waitForRequest((request) => request.url().endsWith('/api/documents') && request.method() === 'POST');
    await upload.getByRole('button', { name: 'Try again' }).click();
    await loadAgain;
    await alertTitled(page, 'Upload Error').getByText('Could not open again-crop.pdf: the file is not a PDF.').waitFor();
    assert.equal(await page.getByRole('alert').count(), 1);
    await page.getByRole('heading', { name: 'How to Crop PDF Borders' }).waitFor();
  });
});

describe('the page title', () => {
  test('names the open file, and the tool again once "Upload New" closes it', async (t) => {
    const pdf = await writePdf(path.join(app.server.home, 'report.pdf'), [LETTER]);
    const { page, errors } = await app.open(t, '/add-text');
    await pick(page, pdf);
    await page.getByTestId('pdf-viewer').waitFor();
    await page.waitForFunction(() => document.title === 'report.pdf - Vellora');
    await page.getByRole('button', { name: 'Upload New' }).click();
    await page.waitForFunction(() => document.title === 'Add Text to PDF - Overlay Text Securely | Vellora');
    assert.deepEqual(errors, []);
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
