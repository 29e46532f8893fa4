import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { promisify } from 'node:util';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { openOnTool, pageBoxes, saveThroughDownloadDialog } from './crop-sign-support.mjs';

const run = promisify(execFile);
const app = useApp();

async function pageTexts(file) {
  const { stdout } = await run('pdftotext', [file, '-']);
  return stdout.split('\f').slice(0, -1).map((text) => text.trim());
}

/** Brings page `n` into view through the page box; the page as the tool shows it. */
async function showPage(page, n) {
  const pageBox = page.getByLabel('Page number');
  await pageBox.fill(String(n));
  await pageBox.press('Enter');
  const view = page.getByTestId(`rotate-page-${n}`);
  await view.scrollIntoViewIfNeeded();
  return view;
}

async function turnOf(page, n) {
  return Number(await (await showPage(page, n)).getAttribute('data-turn'));
}

describe('rotate pages screen', () => {
  test('pages turned one by one and as a selection show turned at once and are saved turned', async (t) => {
    const folder = path.join(app.server.home, 'rotate');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'scan.pdf'), [LETTER, LETTER, LETTER, LETTER]);
    const original = await readFile(pdf);
    const { page, errors } = await openOnTool(app, t, '/rotate', pdf, 'Rotate Pages');
    const selectedCount = () => page.getByTestId('selected-count').textContent();

    // A click selects one page, Ctrl-click adds one, Shift-click a run from the last click.
    await (await showPage(page, 1)).click({ position: { x: 20, y: 60 } });
    await (await showPage(page, 3)).click({ position: { x: 20, y: 60 }, modifiers: ['Control'] });
    assert.equal(await selectedCount(), '2 of 4 pages selected');
    assert.equal(await page.getByRole('textbox', { name: 'Pages', exact: true }).inputValue(), '1, 3');
    await page.getByRole('button', { name: 'Rotate left', exact: true }).click();
    assert.deepEqual([await turnOf(page, 1), await turnOf(page, 2), await turnOf(page, 3)], [270, 0, 270]);

    const second = await showPage(page, 2);
    const upright = await second.boundingBox();
    await page.getByRole('button', { name: 'Rotate page 2 right' }).click();
    const sideways = await second.boundingBox();
    assert.ok(upright.height > upright.width && sideways.width > sideways.height, 'the turned page is laid out sideways');

    await (await showPage(page, 2)).click({ position: { x: 20, y: 60 } });
    await (await showPage(page, 4)).click({ position: { x: 20, y: 60 }, modifiers: ['Shift'] });
    assert.equal(await selectedCount(), '3 of 4 pages selected');
    await page.getByRole('button', { name: 'Even', exact: true }).click();
    assert.equal(await selectedCount(), '2 of 4 pages selected');
    await page.getByRole('button', { name: 'Rotate right', exact: true }).click();
    await page.getByRole('button', { name: 'Rotate all right' }).click();
    assert.deepEqual([await turnOf(page, 1), await turnOf(page, 2), await turnOf(page, 3), await turnOf(page, 4)], [0, 270, 0, 180]);

    const target = path.join(folder, 'turned.pdf');
    await saveThroughDownloadDialog(app, page, target);
    assert.deepEqual((await pageBoxes(target)).map((box) => box.rotate), [0, 270, 0, 180]);
    assert.deepEqual(await pageTexts(target), ['Page 1', 'Page 2', 'Page 3', 'Page 4']);
    assert.deepEqual(await readFile(pdf), original, 'the opened file is never changed');
    assert.deepEqual(errors, []);
  });
});
