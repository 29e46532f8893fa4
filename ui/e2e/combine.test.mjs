import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { promisify } from 'node:util';
import { useApp } from './harness/app.mjs';
import { writePdf } from './harness/fixtures.mjs';
import { openOnTool, pageBoxes, readProcessingConfig, saveThroughDownloadDialog } from './crop-sign-support.mjs';

const run = promisify(execFile);
const app = useApp();
const WORDS = ['alpha', 'bravo', 'charlie', 'delta', 'echo', 'foxtrot'];
const SQUARE = { width: 800, height: 800 };

async function openOnCombine(t, name) {
  const folder = path.join(app.server.home, name);
  await mkdir(folder);
  const pdf = await writePdf(path.join(folder, 'words.pdf'), WORDS.map((text) => ({ ...SQUARE, text })));
  return { folder, pdf, ...(await openOnTool(app, t, '/combine', pdf, 'Combine Pages')) };
}

/**
 * Waits until the viewer lists `count` sheets and every sheet it shows has finished drawing,
 * then answers the pictures of those shown.
 */
async function drawnSheets(page, count) {
  await page.getByText(`/ ${count}`, { exact: true }).waitFor();
  await page.waitForFunction(
    () => {
      const shown = [...document.querySelectorAll('[data-testid="combine-sheet"]')];
      return shown.length > 0 && shown.every((sheet) => sheet.dataset.drawing === 'false' && sheet.querySelector('canvas')?.width > 0);
    },
    undefined,
    { timeout: 30_000 },
  );
  return page.getByTestId('combine-sheet').evaluateAll((all) => all.map((sheet) => sheet.querySelector('canvas').toDataURL()));
}

/** The words pdftotext finds on each sheet of `file`. */
async function wordsBySheet(file, sheets) {
  const found = [];
  for (let n = 1; n <= sheets; n += 1) {
    const { stdout } = await run('pdftotext', ['-f', String(n), '-l', String(n), file, '-']);
    found.push(WORDS.filter((word) => stdout.includes(word)));
  }
  return found;
}

describe('combine screen', () => {
  test('4-up sheets are previewed, redrawn when a border changes, and saved with the source text', async (t) => {
    const { folder, pdf, page, errors } = await openOnCombine(t, 'four-up');
    const original = await readFile(pdf);
    // 2-up at first: three sheets of two pages.
    await drawnSheets(page, 3);

    await page.getByText('4-up', { exact: true }).click();
    const before = await drawnSheets(page, 2);

    await page.getByRole('button', { name: 'Offsets' }).click();
    await page.getByLabel('Border Size Left').fill('100');
    await page.waitForFunction(
      (first) => {
        const sheet = document.querySelector('[data-testid="combine-sheet"]');
        return sheet?.dataset.drawing === 'false' && sheet.querySelector('canvas')?.toDataURL() !== first;
      },
      before[0],
      { timeout: 30_000 },
    );
    const after = await drawnSheets(page, 2);
    assert.notEqual(after[0], before[0], 'the first sheet is drawn again with the border');

    const config = await readProcessingConfig(page);
    assert.equal(config.tool, 'combine');
    assert.equal(config.combineConfig.layoutMode, '4up');
    assert.deepEqual(config.combineConfig.borderSize, { left: 100, right: 0, top: 0, bottom: 0 });

    const target = path.join(folder, 'combined.pdf');
    await saveThroughDownloadDialog(app, page, target);
    const sheets = await pageBoxes(target);
    assert.equal(sheets.length, 2);
    assert.deepEqual(sheets[0].mediaBox, [0, 0, 800, 800]);
    assert.deepEqual(await wordsBySheet(target, 2), [WORDS.slice(0, 4), WORDS.slice(4)]);
    assert.deepEqual(await readFile(pdf), original, 'the opened file is never changed');
    assert.deepEqual(errors, []);
  });

  test('a flattened download keeps every sheet size and leaves only images', async (t) => {
    const { folder, page, errors } = await openOnCombine(t, 'flattened');
    await drawnSheets(page, 3);
    const target = path.join(folder, 'flat.pdf');
    await saveThroughDownloadDialog(app, page, target, 'flatten');
    const sheets = await pageBoxes(target);
    assert.equal(sheets.length, 3);
    for (const sheet of sheets) {
      assert.deepEqual(sheet.mediaBox.map(Number), [0, 0, 800, 800]);
      assert.equal(sheet.images, 1);
    }
    assert.deepEqual(await wordsBySheet(target, 3), [[], [], []]);
    assert.deepEqual(errors, []);
  });

  test('a partial configuration pasted in the dialog takes the defaults, a layout the tool lacks is refused there', async (t) => {
    const { page, errors } = await openOnCombine(t, 'pasted');
    await drawnSheets(page, 3);
    await page.getByRole('button', { name: 'Show processing config' }).click();
    const dialog = page.getByRole('dialog', { name: 'Processing Configuration' });
    const text = dialog.getByRole('textbox');

    await text.fill('{"tool":"combine","combineConfig":{"layoutMode":"9up"}}');
    await dialog.getByRole('button', { name: 'Update Processing Config' }).click();
    assert.equal(await dialog.getByRole('alert').textContent(), 'Invalid configuration: "combineConfig.layoutMode" must be "2up" or "4up"');

    await text.fill('{"tool":"combine","combineConfig":{"layoutMode":"4up"}}');
    await dialog.getByRole('button', { name: 'Update Processing Config' }).click();
    await dialog.waitFor({ state: 'detached' });
    await drawnSheets(page, 2);
    assert.equal(await page.getByText('Something went wrong').count(), 0);
    assert.equal(await page.getByRole('radio', { name: /4-up/ }).isChecked(), true);
    assert.deepEqual((await readProcessingConfig(page)).combineConfig, {
      layoutMode: '4up',
      pageCrop: { left: 0, right: 0, top: 0, bottom: 0 },
      pagePadding: { left: 0, right: 0, top: 0, bottom: 0 },
      borderSize: { left: 0, right: 0, top: 0, bottom: 0 },
      spacingMode: 'evenly',
      decorations: { drawPageOutline: false, drawSeparators: false },
    });
    assert.deepEqual(errors, []);
  });

  test('settings the engine refuses are reported by the download, settings outside a field are ignored', async (t) => {
    const { page } = await openOnCombine(t, 'refused');
    await drawnSheets(page, 3);
    await page.getByRole('button', { name: 'Offsets' }).click();
    const right = page.getByLabel('Border Size Right');
    await right.fill('400');
    await right.fill('501');
    assert.equal(await right.inputValue(), '400', 'a border above 500 is ignored');
    await page.getByLabel('Border Size Left').fill('400');
    await page.getByText('Crop, padding and border settings leave no space for content').first().waitFor();

    await page.getByRole('button', { name: 'Download', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await page
      .getByText('Failed to combine pages. Please try again. Crop, padding and border settings leave no space for content')
      .first()
      .waitFor({ timeout: 30_000 });
  });
});
