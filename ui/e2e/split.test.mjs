import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readdir, readFile, stat } from 'node:fs/promises';
import { setTimeout as sleep } from 'node:timers/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { promisify } from 'node:util';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';
import { openOnTool } from './crop-sign-support.mjs';

const run = promisify(execFile);
const app = useApp();

/** The text of each page of a saved PDF, as pdftotext reads it. */
async function pageTexts(file) {
  const { stdout } = await run('pdftotext', [file, '-']);
  return stdout.split('\f').slice(0, -1).map((text) => text.trim());
}

/** Waits until the file exists and has stopped growing (it is renamed into place whole). */
async function waitForFile(file, timeoutMs = 30_000) {
  for (const end = Date.now() + timeoutMs; Date.now() < end; await sleep(100)) {
    if (await stat(file).catch(() => null)) return;
  }
  throw new Error(`${file} was not written`);
}

/** Brings page `n` of the viewer into view through its page box and clicks it. */
async function clickPage(page, n) {
  const pageBox = page.getByLabel('Page number');
  await pageBox.fill(String(n));
  await pageBox.press('Enter');
  const view = page.getByTestId(`split-page-${n}`);
  await view.scrollIntoViewIfNeeded();
  await view.hover();
  await view.getByText('Click to split here').waitFor();
  await view.click();
  await view.getByText('Click to merge back').waitFor();
}

describe('split screen', () => {
  test('a 10-page document split at pages 4 and 8 is saved as an archive of three documents', async (t) => {
    const folder = path.join(app.server.home, 'split');
    await mkdir(folder);
    const pages = Array.from({ length: 10 }, () => LETTER);
    const pdf = await writePdf(path.join(folder, 'Report.pdf'), pages);
    const original = await readFile(pdf);
    const { page, errors } = await openOnTool(app, t, '/split', pdf, 'Split PDF');

    await page.getByText('Output Documents (1)').waitFor();
    await clickPage(page, 4);
    await clickPage(page, 8);
    const outputs = page.getByRole('list', { name: 'Output documents' }).getByRole('listitem');
    assert.deepEqual(
      (await outputs.allInnerTexts()).map((text) => text.replace(/\s+/g, ' ').trim()),
      ['Document 1 3 pages Pages 1 - 3', 'Document 2 4 pages Pages 4 - 7', 'Document 3 3 pages Pages 8 - 10'],
    );
    await page.getByTestId('split-page-8').getByText('Doc 3').waitFor();

    const target = path.join(folder, 'chosen.zip');
    await queueDialogs(app.server, { save: [target] });
    await page.getByRole('button', { name: 'Download', exact: true }).click();
    await waitForFile(target);

    const unpacked = path.join(folder, 'unpacked');
    await run('unzip', ['-q', target, '-d', unpacked]);
    assert.deepEqual((await readdir(unpacked)).sort(), ['Report_1.pdf', 'Report_2.pdf', 'Report_3.pdf']);
    const texts = await Promise.all([1, 2, 3].map((k) => pageTexts(path.join(unpacked, `Report_${k}.pdf`))));
    const labels = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => `Page ${first + i}`);
    assert.deepEqual(texts, [labels(1, 3), labels(4, 7), labels(8, 10)]);
    assert.deepEqual(await readFile(pdf), original, 'the opened file is never changed');
    assert.deepEqual(errors, []);
  });

  test('every 5 pages cuts 12 pages into three documents, and typed pages start documents too', async (t) => {
    const folder = path.join(app.server.home, 'every');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'Long.pdf'), Array.from({ length: 12 }, () => LETTER));
    const { page, errors } = await openOnTool(app, t, '/split', pdf, 'Split PDF');
    const outputs = page.getByRole('list', { name: 'Output documents' }).getByRole('listitem');
    const outputTexts = async () => (await outputs.allInnerTexts()).map((text) => text.replace(/\s+/g, ' ').trim());

    await page.getByRole('textbox', { name: 'Pages', exact: true }).fill('4, r2');
    await page.getByText('Output Documents (3)').waitFor();
    assert.deepEqual(await outputTexts(), [
      'Document 1 3 pages Pages 1 - 3', 'Document 2 7 pages Pages 4 - 10', 'Document 3 2 pages Pages 11 - 12',
    ]);

    await page.getByLabel('Split mode').selectOption({ label: 'Every N pages' });
    await page.getByLabel('Pages per document').fill('5');
    await page.getByText('Output Documents (3)').waitFor();
    assert.deepEqual(await outputTexts(), [
      'Document 1 5 pages Pages 1 - 5', 'Document 2 5 pages Pages 6 - 10', 'Document 3 2 pages Pages 11 - 12',
    ]);

    const target = path.join(folder, 'every.zip');
    await queueDialogs(app.server, { save: [target] });
    await page.getByRole('button', { name: 'Download', exact: true }).click();
    await waitForFile(target);
    const unpacked = path.join(folder, 'unpacked');
    await run('unzip', ['-q', target, '-d', unpacked]);
    const texts = await Promise.all([1, 2, 3].map((k) => pageTexts(path.join(unpacked, `Long_${k}.pdf`))));
    assert.deepEqual(texts.map((pages) => pages.length), [5, 5, 2]);
    assert.equal(texts[1][0], 'Page 6');
    assert.deepEqual(errors, []);
  });

  test('a one-page document shows the notice, and cancelling the save dialog writes nothing', async (t) => {
    const folder = path.join(app.server.home, 'single');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'Scan.PDF'), [LETTER]);
    const { page, errors } = await openOnTool(app, t, '/split', pdf, 'Split PDF');

    await page.getByText('This tool splits multi-page documents. Please load a document with at least 2 pages.').waitFor();
    await page.getByTestId('split-page-1').click();
    await page.getByText('Output Documents (1)').waitFor();
    // Nothing queued: the save dialog answers "cancelled".
    await page.getByRole('button', { name: 'Download', exact: true }).click();
    await page.getByText('Splitting document...').waitFor({ state: 'detached' });
    // The archive would be written right after the dialog answers.
    await sleep(1000);
    assert.deepEqual((await readdir(folder)).sort(), ['Scan.PDF']);
    assert.deepEqual(errors, []);
  });
});
