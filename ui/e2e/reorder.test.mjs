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

/** The first line of each page of a saved PDF, as pdftotext reads it. */
async function pageHeadings(file) {
  const { stdout } = await run('pdftotext', ['-layout', file, '-']);
  return stdout.split('\f').slice(0, -1).map((text) => text.trim().split('\n')[0].trim());
}

/** The view at `position` (1-based), brought into view through the viewer's page box. */
async function positionView(page, position) {
  const pageBox = page.getByLabel('Page number');
  await pageBox.fill(String(position));
  await pageBox.press('Enter');
  const view = page.getByTestId(`reorder-page-${position}`);
  await view.scrollIntoViewIfNeeded();
  return view;
}

async function captionAt(page, position) {
  return (await positionView(page, position)).getByTestId('position-caption').innerText();
}

describe('reorder screen', () => {
  test('moving the first page down is saved in the new order, the opened file unchanged', async (t) => {
    const folder = path.join(app.server.home, 'moved');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'Report.pdf'), [LETTER, LETTER, LETTER]);
    const original = await readFile(pdf);
    const { page, errors } = await openOnTool(app, t, '/reorder', pdf, 'Reorder Pages');

    const first = await positionView(page, 1);
    assert.equal(await first.getByRole('button', { name: 'Move Up' }).isDisabled(), true);
    await first.getByRole('button', { name: 'Move Down' }).click();
    assert.equal(await captionAt(page, 1), 'Page: 1 (was 2)');
    assert.equal(await captionAt(page, 2), 'Page: 2 (was 1)');
    assert.equal(await captionAt(page, 3), 'Page 3');
    assert.equal(await (await positionView(page, 3)).getByRole('button', { name: 'Move Down' }).isDisabled(), true);

    const target = path.join(folder, 'reordered_Report.pdf');
    await saveThroughDownloadDialog(app, page, target);
    assert.deepEqual(await pageHeadings(target), ['Page 2', 'Page 1', 'Page 3']);
    assert.deepEqual(await readFile(pdf), original, 'the opened file is never changed');
    assert.deepEqual(errors, []);
  });

  test('Auto-detect & Sort reads shuffled printed numbers and puts the pages in their order', async (t) => {
    const folder = path.join(app.server.home, 'numbered');
    await mkdir(folder);
    const printed = [3, 1, 2, 4];
    const pages = printed.map((number) => ({
      ...LETTER,
      text: `Sheet ${number}`,
      content: `BT /F1 28 Tf 298 36 Td (${number}) Tj ET`,
    }));
    const pdf = await writePdf(path.join(folder, 'Scanned.pdf'), pages);
    const { page, errors } = await openOnTool(app, t, '/reorder', pdf, 'Reorder Pages');

    await page.getByRole('button', { name: 'Auto-detect & Sort' }).click();
    const modal = page.getByRole('dialog', { name: 'Detecting Page Numbers' });
    await modal.getByText('Progress').waitFor();
    await page.getByTestId('reorder-status').getByText('✓ Pages reordered successfully!').waitFor({ timeout: 60_000 });
    await modal.waitFor({ state: 'detached' });

    assert.deepEqual(
      [await captionAt(page, 1), await captionAt(page, 2), await captionAt(page, 3), await captionAt(page, 4)],
      ['Page: 1 (was 2)', 'Page: 2 (was 3)', 'Page: 3 (was 1)', 'Page 4'],
    );
    const strip = (await positionView(page, 3)).getByTestId('scan-strip');
    assert.match(await strip.innerText(), /^Detected \(\d+%\): 3$/);

    const target = path.join(folder, 'sorted.pdf');
    await saveThroughDownloadDialog(app, page, target);
    assert.deepEqual(await pageHeadings(target), ['Sheet 1', 'Sheet 2', 'Sheet 3', 'Sheet 4']);
    assert.deepEqual(errors, []);
  });
});
