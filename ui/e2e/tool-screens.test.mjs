import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';
import { drawArea } from './area-effects-support.mjs';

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

describe('"Upload New" with drawn areas', () => {
  test('asks first: Escape and "Keep Working" keep the areas, "Discard" goes to the landing page', async (t) => {
    const pdf = await writePdf(path.join(app.server.home, 'drawn.pdf'), [LETTER]);
    const { page, errors } = await app.open(t, '/hide');
    await pick(page, pdf);
    await page.getByTestId('pdf-viewer').waitFor();
    for (const rect of [{ left: 100, top: 100, right: 300, bottom: 160 }, { left: 100, top: 300, right: 300, bottom: 360 }]) {
      await drawArea(page, 1, rect);
    }
    const uploadNew = page.getByRole('button', { name: 'Upload New' });
    const question = page.getByRole('dialog', { name: 'Discard your work?' });

    for (const keep of [() => page.keyboard.press('Escape'), () => question.getByRole('button', { name: 'Keep Working' }).click()]) {
      await uploadNew.click();
      await question.getByText('Opening another file throws away 2 drawn areas on this one.').waitFor();
      await keep();
      await question.waitFor({ state: 'detached' });
      assert.equal(await page.getByTestId('pdf-viewer').count(), 1, 'still on the document');
    }
    await uploadNew.click();
    await question.getByRole('button', { name: 'Discard' }).click();
    await page.getByRole('button', { name: 'Upload PDF file' }).waitFor();
    assert.deepEqual(errors, []);
  });
});
