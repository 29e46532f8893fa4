import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { promisify } from 'node:util';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';
import { saveThroughDownloadDialog } from './crop-sign-support.mjs';

const run = promisify(execFile);
const app = useApp();

async function pageTexts(file) {
  const { stdout } = await run('pdftotext', [file, '-']);
  return stdout.split('\f').slice(0, -1).map((text) => text.trim());
}

/** A, B and C (2, 1 and 3 pages, each page labelled with its file and number) in a folder of their own. */
async function writeThree(name) {
  const folder = path.join(app.server.home, name);
  await mkdir(folder);
  const labelled = (label, count) => Array.from({ length: count }, (_, i) => ({ ...LETTER, text: `${label}${i + 1}` }));
  return {
    folder,
    files: await Promise.all([
      writePdf(path.join(folder, 'A.pdf'), labelled('A', 2)),
      writePdf(path.join(folder, 'B.pdf'), labelled('B', 1)),
      writePdf(path.join(folder, 'C.pdf'), labelled('C', 3)),
    ]),
  };
}

/** Opens the merge screen and adds the files at once through the scripted open dialog. */
async function openQueue(t, files) {
  const opened = await app.open(t, '/merge-documents');
  await queueDialogs(app.server, { open: [files] });
  await opened.page.getByRole('button', { name: 'Upload PDF file' }).click();
  const cards = opened.page.getByRole('list', { name: 'Document queue' }).getByTestId('document-card');
  await cards.nth(files.length - 1).waitFor();
  return { ...opened, cards };
}

const cardLabels = (cards) => cards.evaluateAll((elements) => elements.map((element) => element.getAttribute('aria-label')));

const MOVED_ORDER = ['C.pdf, 3 pages', 'A.pdf, 2 pages', 'B.pdf, 1 page'];
const MOVED_PAGES = ['C1', 'C2', 'C3', 'A1', 'A2', 'B1'];

/** Waits for the cards in the order C, A, B, then saves through the download dialog and checks the pages. */
async function expectMovedAndSaved(page, folder) {
  await page.waitForFunction(
    (expected) => [...document.querySelectorAll('[data-testid="document-card"]')].map((e) => e.getAttribute('aria-label')).join('|') === expected,
    MOVED_ORDER.join('|'),
  );
  const target = path.join(folder, 'combined.pdf');
  await saveThroughDownloadDialog(app, page, target);
  assert.deepEqual(await pageTexts(target), MOVED_PAGES);
}

describe('merge screen', () => {
  test('a file without pages and one that does not load are left out, each with its note', async (t) => {
    const folder = path.join(app.server.home, 'notes');
    await mkdir(folder);
    const letter = await writePdf(path.join(folder, 'A.pdf'), [{ ...LETTER, text: 'A1' }]);
    const empty = path.join(folder, 'Empty.pdf');
    const objects = ['<< /Type /Catalog /Pages 2 0 R >>', '<< /Type /Pages /Kids [] /Count 0 >>'];
    let body = '%PDF-1.7\n';
    const offsets = objects.map((object, index) => {
      const offset = body.length;
      body += `${index + 1} 0 obj\n${object}\nendobj\n`;
      return offset;
    });
    const xref = body.length;
    body += `xref\n0 3\n0000000000 65535 f \n${offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('')}`;
    body += `trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
    await writeFile(empty, body, 'latin1');
    const broken = path.join(folder, 'broken.pdf');
    await writeFile(broken, '%PDF-1.7\nnothing a reader can repair\n');

    const { page, errors } = await app.open(t, '/merge-documents');
    await queueDialogs(app.server, { open: [[letter, empty, broken]] });
    await page.getByRole('button', { name: 'Upload PDF file' }).click();
    await page.getByText('Empty.pdf has no pages, Failed to load broken.pdf', { exact: true }).waitFor();
    const cards = page.getByRole('list', { name: 'Document queue' }).getByTestId('document-card');
    assert.deepEqual(await cardLabels(cards), ['A.pdf, 1 page']);
    // The browser logs the two refused loads (422); nothing else goes wrong.
    assert.deepEqual(errors.filter((error) => !error.includes('status of 422')), []);
  });

  test('dragging the third file to the top with the pointer merges C, A, B', async (t) => {
    const { folder, files } = await writeThree('pointer');
    const { page, errors, cards } = await openQueue(t, files);
    assert.deepEqual(await cardLabels(cards), ['A.pdf, 2 pages', 'B.pdf, 1 page', 'C.pdf, 3 pages']);
    await page.locator('[data-testid="merge-page"][data-file="B.pdf"]').getByText('Page 1').waitFor();

    const from = await cards.nth(2).boundingBox();
    const to = await cards.nth(0).boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    // Past the 5-pixel activation first, then over the first card's centre.
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2 - 10, { steps: 3 });
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 10 });
    await page.mouse.up();
    await expectMovedAndSaved(page, folder);
    assert.deepEqual(errors, []);
  });

  test('moving the third file up with the keyboard merges C, A, B; removing leaves the landing page', async (t) => {
    const { folder, files } = await writeThree('keyboard');
    const before = await readFile(files[0]);
    const { page, errors, cards } = await openQueue(t, files);

    await cards.nth(2).focus();
    await page.keyboard.press('Space');
    await page.locator('[data-testid="document-card"][aria-pressed="true"]').waitFor();
    // Each move is measured in the next frame, as a person's key presses would be.
    for (const key of ['ArrowUp', 'ArrowUp', 'Space']) {
      await page.waitForTimeout(200);
      await page.keyboard.press(key);
    }
    await expectMovedAndSaved(page, folder);
    assert.deepEqual(await readFile(files[0]), before, 'a source file is never changed');

    for (const name of ['C.pdf', 'A.pdf']) await page.getByRole('button', { name: `Remove ${name}` }).click();
    assert.equal(await page.getByRole('button', { name: 'Download', exact: true }).isDisabled(), true);
    await page.getByRole('button', { name: 'Remove B.pdf' }).click();
    await page.getByRole('button', { name: 'Upload PDF file' }).waitFor();
    assert.deepEqual(errors, []);
  });

  test('a duplex scan collated with its backs reversed, the fronts taken from a typed range', async (t) => {
    const folder = path.join(app.server.home, 'duplex');
    await mkdir(folder);
    const labelled = (label, count) => Array.from({ length: count }, (_, i) => ({ ...LETTER, text: `${label}${i + 1}` }));
    const files = [
      await writePdf(path.join(folder, 'fronts.pdf'), labelled('F', 4)),
      await writePdf(path.join(folder, 'backs.pdf'), labelled('B', 3)),
    ];
    const { page, errors } = await openQueue(t, files);

    await page.getByRole('textbox', { name: 'Pages of fronts.pdf' }).fill('1-3');
    await page.getByLabel('Collate (fronts, then backs of a duplex scan)').check();
    await page.getByLabel('Second file in reverse order').check();

    const target = path.join(folder, 'collated.pdf');
    await saveThroughDownloadDialog(app, page, target);
    assert.deepEqual(await pageTexts(target), ['F1', 'B3', 'F2', 'B2', 'F3', 'B1']);
    assert.deepEqual(errors, []);
  });
});
