import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { promisify } from 'node:util';
import { drawArea, listImages, openInTool, poppler } from './area-effects-support.mjs';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';

const exec = promisify(execFile);
const app = useApp();

/** The entry names of a ZIP archive, in the archive's order. */
async function zipEntries(zip) {
  const { stdout } = await exec('unzip', ['-Z1', zip]);
  return stdout.trim().split('\n');
}

/** Every "Processing i of n: name" the page shows from now on, in the order shown. */
async function recordProgressLines(page) {
  await page.evaluate(() => {
    const seen = [];
    window.__batchLines = seen;
    new MutationObserver(() => {
      for (const element of document.querySelectorAll('[role="dialog"] p')) {
        const text = element.textContent ?? '';
        if (/^Processing \d+ of \d+: /.test(text) && seen.at(-1) !== text) seen.push(text);
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

describe('Batch Apply', () => {
  test('Add Text stamps the text box into every picked file and saves them in one archive, in order', async (t) => {
    const folder = path.join(app.server.home, 'batch');
    await mkdir(folder, { recursive: true });
    const opened = await writePdf(path.join(folder, 'template.pdf'), [LETTER]);
    const picked = [];
    for (const [name, pages] of [['invoice.pdf', 2], ['contract.pdf', 1], ['letter.pdf', 3]]) {
      picked.push(await writePdf(path.join(folder, name), Array.from({ length: pages }, () => LETTER)));
    }
    const archive = path.join(folder, 'batch_processed.zip');

    const { page, errors } = await openInTool(app, t, '/add-text', opened);
    await drawArea(page, 1, { left: 300, top: 300, right: 500, bottom: 360 });
    await page.getByLabel('Text Content').fill('CONFIDENTIAL');
    await page.getByLabel('Apply to all pages').check();

    await recordProgressLines(page);
    await queueDialogs(app.server, { open: [picked], save: [archive] });
    await page.getByRole('button', { name: 'Batch Apply' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('heading', { name: 'Batch Processing' }).waitFor();
    await dialog.getByText('Batch processing complete!').waitFor({ timeout: 60_000 });
    await dialog.getByText('Your ZIP file should start downloading automatically.').waitFor();

    const lines = await page.evaluate(() => window.__batchLines);
    assert.ok(lines.length > 0, 'the dialog showed the files being processed');
    const expected = ['Processing 1 of 3: invoice.pdf', 'Processing 2 of 3: contract.pdf', 'Processing 3 of 3: letter.pdf'];
    assert.equal(lines[0], expected[0]);
    assert.deepEqual(lines, expected.filter((line) => lines.includes(line)), 'shown in order');

    assert.deepEqual(await zipEntries(archive), ['invoice.pdf', 'contract.pdf', 'letter.pdf']);
    await exec('unzip', ['-tq', archive]);
    for (const [name, pages] of [['invoice.pdf', 2], ['contract.pdf', 1], ['letter.pdf', 3]]) {
      const { stdout } = await exec('unzip', ['-p', archive, name], { encoding: 'buffer', maxBuffer: 64 << 20 });
      const result = path.join(folder, `result-${name}`);
      await writeFile(result, stdout);
      // The text box is drawn as one image on every page of every file.
      assert.deepEqual((await listImages(result)).map((image) => image.page), Array.from({ length: pages }, (_, i) => i + 1));
      assert.match(await poppler('pdfinfo', [result]), /Producer:\s+Vellora Batch Processor/);
    }

    await dialog.getByRole('button', { name: 'Close' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
  });

  test('a shorter file skips the areas it lacks, and a failed file is named with what the archive holds', async (t) => {
    const folder = path.join(app.server.home, 'batch-shorter');
    await mkdir(folder, { recursive: true });
    const threePages = [LETTER, LETTER, LETTER];
    const opened = await writePdf(path.join(folder, 'template.pdf'), threePages);
    const long = await writePdf(path.join(folder, 'long.pdf'), threePages);
    const short = await writePdf(path.join(folder, 'short.pdf'), [LETTER, LETTER]);
    const plain = await writePdf(path.join(folder, 'plain.pdf'), [LETTER]);
    const encrypted = path.join(folder, 'encrypted.pdf');
    await exec('qpdf', ['--encrypt', 'user', 'owner', '256', '--', plain, encrypted]);
    const archive = path.join(folder, 'batch_processed.zip');

    const { page, errors } = await openInTool(app, t, '/add-text', opened);
    await drawArea(page, 1, { left: 300, top: 300, right: 500, bottom: 360 });
    await page.getByLabel('Text Content').fill('FIRST');
    await page.locator('[data-testid="region-overlay"][data-page="3"]').first().scrollIntoViewIfNeeded();
    await drawArea(page, 3, { left: 300, top: 300, right: 500, bottom: 360 });
    await page.getByLabel('Text Content').fill('THIRD');

    await queueDialogs(app.server, { open: [[long, short, encrypted]], save: [archive] });
    await page.getByRole('button', { name: 'Batch Apply' }).click();
    const dialog = page.getByRole('dialog');
    const alert = dialog.getByRole('alert');
    await alert.waitFor({ timeout: 60_000 });
    assert.match(await alert.textContent(), /^Processing failed2 of 3 files saved; encrypted\.pdf: (Failed to load PDF: )?the file is protected by a password$/);

    assert.deepEqual(await zipEntries(archive), ['long.pdf', 'short.pdf']);
    for (const [name, pages] of [['long.pdf', [1, 3]], ['short.pdf', [1]]]) {
      const { stdout } = await exec('unzip', ['-p', archive, name], { encoding: 'buffer', maxBuffer: 64 << 20 });
      const result = path.join(folder, `result-${name}`);
      await writeFile(result, stdout);
      assert.deepEqual((await listImages(result)).map((image) => image.page), pages, name);
    }
    await dialog.getByRole('button', { name: 'Close' }).click();
    assert.deepEqual(errors, []);
  });

  test('cancelling the save dialog starts nothing and writes nothing', async (t) => {
    const folder = path.join(app.server.home, 'batch-cancelled');
    await mkdir(folder, { recursive: true });
    const opened = await writePdf(path.join(folder, 'template.pdf'), [LETTER]);
    const { page, errors } = await openInTool(app, t, '/crop', opened);
    await queueDialogs(app.server, { open: [[opened]], save: [null] });
    await page.getByRole('button', { name: 'Batch Apply' }).click();
    await page.waitForTimeout(500);
    assert.equal(await page.getByRole('heading', { name: 'Batch Processing' }).count(), 0);
    assert.deepEqual(await readdir(folder), ['template.pdf']);
    assert.deepEqual(errors, []);
  });
});
