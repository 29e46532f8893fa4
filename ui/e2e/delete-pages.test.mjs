import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { promisify } from 'node:util';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { openOnTool, saveThroughDownloadDialog } from './crop-sign-support.mjs';

const run = promisify(execFile);
const app = useApp();

/** A page with a dark block besides its "Page N" label: plainly not blank. */
const INKED = { ...LETTER, content: '0 0 0 rg 72 300 300 250 re f' };
/** A page with nothing on it. */
const BLANK = { ...LETTER, text: '' };

async function pageTexts(file) {
  const { stdout } = await run('pdftotext', [file, '-']);
  return stdout.split('\f').slice(0, -1).map((text) => text.trim());
}

/** Brings page `n` into view through the page box; its marking layer. */
async function showPage(page, n) {
  const pageBox = page.getByLabel('Page number');
  await pageBox.fill(String(n));
  await pageBox.press('Enter');
  const mark = page.getByTestId(`delete-mark-${n}`);
  await mark.scrollIntoViewIfNeeded();
  return mark;
}

async function clickPage(page, n) {
  await (await showPage(page, n)).click();
}

/** The marking layer's toggle state and accessible name. */
async function markState(page, n) {
  const mark = await showPage(page, n);
  return { pressed: await mark.getAttribute('aria-pressed'), label: await mark.getAttribute('aria-label') };
}

async function counts(page) {
  const read = (id) => page.getByTestId(id).textContent();
  return { total: await read('total-pages'), marked: await read('marked-pages'), remaining: await read('remaining-pages') };
}

describe('delete pages screen', () => {
  test('pages marked by hand and found blank are left out of the saved file', async (t) => {
    const folder = path.join(app.server.home, 'delete');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'scan.pdf'), [INKED, BLANK, INKED, INKED, BLANK, INKED]);
    const original = await readFile(pdf);
    const { page, errors } = await openOnTool(app, t, '/delete-pages', pdf, 'Delete Pages');

    await clickPage(page, 1);
    await clickPage(page, 3);
    await clickPage(page, 6);
    await clickPage(page, 6);
    assert.deepEqual(await markState(page, 1), { pressed: 'true', label: 'Page 1 marked for deletion' });
    assert.deepEqual(await markState(page, 6), { pressed: 'false', label: 'Page 6 active' });
    assert.deepEqual(await counts(page), { total: '6', marked: '2', remaining: '4' });

    await page.getByRole('button', { name: 'Find Empty Pages' }).click();
    await page.waitForFunction(() => document.querySelector('[data-testid="marked-pages"]')?.textContent === '4');
    assert.deepEqual(await counts(page), { total: '6', marked: '4', remaining: '2' });
    for (const n of [2, 5]) assert.equal((await markState(page, n)).pressed, 'true', `page ${n} found blank`);
    assert.equal((await markState(page, 4)).pressed, 'false');

    const target = path.join(folder, 'kept.pdf');
    await saveThroughDownloadDialog(app, page, target);
    assert.deepEqual(await pageTexts(target), ['Page 4', 'Page 6']);
    assert.deepEqual(await readFile(pdf), original, 'the opened file is never changed');

    // With every page marked, Download refuses and the marks stay.
    await page.getByRole('button', { name: 'Select All' }).click();
    await page.getByRole('button', { name: 'Download', exact: true }).click();
    await page.getByText('At least one page must remain in the document. Please deselect some pages.').waitFor();
    assert.equal(await page.getByRole('dialog').count(), 0);
    assert.deepEqual(await counts(page), { total: '6', marked: '6', remaining: '0' });
    assert.deepEqual(errors, []);
  });

  test('pages typed as ranges are marked, clicks rewrite the text, and the rest is saved', async (t) => {
    const folder = path.join(app.server.home, 'ranges');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'ranges.pdf'), Array.from({ length: 6 }, () => INKED));
    const { page, errors } = await openOnTool(app, t, '/delete-pages', pdf, 'Delete Pages');

    const field = page.getByRole('textbox', { name: 'Pages', exact: true });
    await field.fill('1-2, z');
    assert.deepEqual(await counts(page), { total: '6', marked: '3', remaining: '3' });
    for (const n of [1, 2, 6]) assert.equal((await markState(page, n)).pressed, 'true', `page ${n} named`);
    await clickPage(page, 4);
    assert.equal(await field.inputValue(), '1-2, 4, 6');

    await field.fill('3, 30');
    await page.getByRole('alert').getByText('Invalid page number: 30. Document has 6 pages.').waitFor();
    assert.deepEqual(await counts(page), { total: '6', marked: '4', remaining: '2' }, 'a faulty text changes no mark');
    await field.fill('r2-z');
    assert.deepEqual(await counts(page), { total: '6', marked: '2', remaining: '4' });

    const target = path.join(folder, 'kept.pdf');
    await saveThroughDownloadDialog(app, page, target);
    assert.deepEqual(await pageTexts(target), ['Page 1', 'Page 2', 'Page 3', 'Page 4']);
    assert.deepEqual(errors, []);
  });

  test('the saved file keeps the outline, without the entry of the deleted page', async (t) => {
    const folder = path.join(app.server.home, 'outlined');
    await mkdir(folder);
    const outline = [
      { title: 'Introduction', page: 1 },
      { title: 'Method', page: 2 },
      { title: 'Results', page: 3 },
    ];
    const pdf = await writePdf(path.join(folder, 'report.pdf'), [INKED, INKED, INKED], { outline });
    const { page, errors } = await openOnTool(app, t, '/delete-pages', pdf, 'Delete Pages');

    await clickPage(page, 2);
    assert.deepEqual(await counts(page), { total: '3', marked: '1', remaining: '2' });
    const target = path.join(folder, 'shorter.pdf');
    await saveThroughDownloadDialog(app, page, target);
    assert.deepEqual(await pageTexts(target), ['Page 1', 'Page 3']);

    const { stdout } = await run('qpdf', ['--json=2', '--json-key=outlines', target]);
    const saved = JSON.parse(stdout).outlines.map((entry) => ({ title: entry.title, page: entry.destpageposfrom1 }));
    assert.deepEqual(saved, [
      { title: 'Introduction', page: 1 },
      { title: 'Results', page: 2 },
    ]);
    assert.deepEqual(errors, []);
  });

  test('a document without blank pages says so at the chosen sensitivity', async (t) => {
    const folder = path.join(app.server.home, 'full');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'full.pdf'), [INKED, INKED]);
    const { page, errors } = await openOnTool(app, t, '/delete-pages', pdf, 'Delete Pages');

    const slider = page.getByRole('slider');
    await slider.focus();
    for (let step = 0; step < 5; step += 1) await page.keyboard.press('ArrowLeft');
    await page.getByText('Pages with less than 0.5% content will be marked for deletion.').waitFor();
    await page.getByRole('button', { name: 'Find Empty Pages' }).click();
    await page.getByRole('status').getByText('No empty pages detected at 0.5% sensitivity.').waitFor();
    assert.equal(await page.getByRole('alert').count(), 0, 'a notice, not an error');
    assert.deepEqual(await counts(page), { total: '2', marked: '0', remaining: '2' });
    assert.deepEqual(errors, []);
  });
});
