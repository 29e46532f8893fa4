import assert from 'node:assert/strict';
import { mkdir, readdir } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';
import {
  downloadTo,
  drawArea,
  editorTextLines,
  greyDifference,
  listImages,
  openInTool,
  pageSizes,
  poppler,
  previewPixel,
  previewPixelWhen,
  renderedGreys,
  savedOrFailed,
  savedTextLines,
  shownPreviewGreys,
} from './area-effects-support.mjs';

const app = useApp();

// The fixture writes each page's text at 24 points with its baseline 96 points below the top
// edge and its left edge 72 points in: this rectangle covers page 1's word and nothing else.
const OVER_WORD = { left: 60, top: 66, right: 260, bottom: 112 };
// Inside the area, clear of the 2-pixel frame drawn along its edge.
const INSIDE_AREA = { left: 66, top: 72, right: 254, bottom: 106 };

async function twoPageDocument(folderName) {
  const folder = path.join(app.server.home, folderName);
  await mkdir(folder, { recursive: true });
  const pdf = await writePdf(path.join(folder, 'contract.pdf'), [
    { ...LETTER, text: 'SECRET' },
    { ...LETTER, text: 'PUBLIC' },
  ]);
  return { folder, pdf };
}

async function hideWordWithCutout(t, folderName) {
  const { folder, pdf } = await twoPageDocument(folderName);
  const { page, errors } = await openInTool(app, t, '/hide', pdf);
  await page.getByLabel('Cutout').check();
  await drawArea(page, 1, OVER_WORD);
  await page.getByText('1 area defined').waitFor();
  return { folder, pdf, page, errors };
}

const darkest = (greys) => Math.min(...greys);

describe('Hide Content', () => {
  test('a drawn area previews, and downloads covered with the standard option', async (t) => {
    const { folder, pdf, page, errors } = await hideWordWithCutout(t, 'hide-standard');
    assert.ok(darkest(await renderedGreys(pdf, 1, INSIDE_AREA)) < 100, 'the word is there to be covered');

    // The preview is a transparent overlay, opaque white over the cut-out area only.
    const inside = await previewPixelWhen(page, 1, { x: 160, y: 89 }, ({ alpha }) => alpha === 255);
    const outside = await previewPixel(page, 1, { x: 400, y: 500 });
    assert.deepEqual([inside.width, inside.height], [1224, 1584]);
    assert.deepEqual([inside.alpha, inside.grey], [255, 255]);
    assert.equal(outside.alpha, 0);

    const target = path.join(folder, 'covered.pdf');
    await downloadTo(app, page, target);
    assert.deepEqual((await readdir(folder)).sort(), ['contract.pdf', 'covered.pdf']);
    assert.ok(darkest(await renderedGreys(target, 1, INSIDE_AREA)) > 240, 'the word is covered');
    assert.deepEqual((await listImages(target)).map(({ page: p }) => p), [1], 'one picture, on page 1 only');
    assert.match(await poppler('pdftotext', ['-f', '2', '-l', '2', target, '-']), /PUBLIC/);
    assert.deepEqual(await pageSizes(target), [[612, 792], [612, 792]]);
    assert.deepEqual(errors, []);
  });

  test('the standard download removes the sentence under the area and keeps the rest searchable', async (t) => {
    const folder = path.join(app.server.home, 'hide-redact');
    await mkdir(folder, { recursive: true });
    const sentences = 'BT /F1 14 Tf 72 600 Td (My account number is 4321-8765-0000.) Tj ET ' +
      'BT /F1 14 Tf 72 560 Td (This closing sentence stays searchable.) Tj ET';
    const pdf = await writePdf(path.join(folder, 'statement.pdf'), [{ ...LETTER, text: 'Statement', content: sentences }]);
    const { page, errors } = await openInTool(app, t, '/hide', pdf);
    // Over the first sentence (baseline 192 points below the top edge), with the default blur.
    await drawArea(page, 1, { left: 66, top: 176, right: 340, bottom: 198 });
    await page.getByText('1 area defined').waitFor();

    await page.getByRole('button', { name: 'Download', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Content under the selected areas is removed from the file').waitFor();
    await dialog.getByText('Text outside the areas stays searchable').waitFor();
    assert.equal(await dialog.getByText('Hidden content can be extracted with specialized tools').count(), 0);
    const target = path.join(folder, 'redacted.pdf');
    await queueDialogs(app.server, { save: [target] });
    await dialog.getByRole('button', { name: 'Save' }).click();
    await savedOrFailed(dialog);

    const before = await poppler('pdftotext', [pdf, '-']);
    assert.match(before, /account number is 4321-8765-0000/);
    const text = await poppler('pdftotext', [target, '-']);
    assert.doesNotMatch(text, /account|4321/);
    assert.match(text, /This closing sentence stays searchable\./);
    assert.match(text, /Statement/);
    assert.deepEqual(errors, []);
  });

  test('Secure Flattening leaves page-sized images and no text', async (t) => {
    const { folder, page, errors } = await hideWordWithCutout(t, 'hide-flatten');
    const target = path.join(folder, 'flat.pdf');
    await downloadTo(app, page, target, { flatten: true });

    assert.equal((await poppler('pdftotext', [target, '-'])).trim(), '');
    assert.deepEqual(await pageSizes(target), [[612, 792], [612, 792]]);
    assert.deepEqual(await listImages(target), [
      { page: 1, width: 3672, height: 4752 },
      { page: 2, width: 3672, height: 4752 },
    ]);
    assert.ok(darkest(await renderedGreys(target, 1, INSIDE_AREA)) > 240, 'the area stays covered');
    assert.deepEqual(errors, []);
  });

  test('Secure Flattening with no area drawn still flattens', async (t) => {
    const { folder, pdf } = await twoPageDocument('hide-flatten-empty');
    const { page } = await openInTool(app, t, '/hide', pdf);
    const target = path.join(folder, 'flat.pdf');
    await downloadTo(app, page, target, { flatten: true });
    assert.equal((await poppler('pdftotext', [target, '-'])).trim(), '');
    assert.equal((await listImages(target)).length, 2);
  });

  test('"Apply & Proceed" hands the result on as <name>_hide.pdf and the next tool must flatten', async (t) => {
    const { folder, page, errors } = await hideWordWithCutout(t, 'hide-chain');
    await page.getByRole('button', { name: 'Apply & Proceed' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Select Straighten Pages tool' }).click();
    await page.waitForURL(/\/straighten$/);
    await page.getByTestId('deskew-grid').waitFor();

    await page.getByRole('button', { name: 'Download', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('heading', { name: 'Choose Image Quality' }).waitFor();
    assert.equal(await dialog.getByText('Standard Download').count(), 0);
    await dialog.getByLabel('Image Quality (DPI)').selectOption('4');
    const target = path.join(folder, 'chained.pdf');
    await queueDialogs(app.server, { save: [target] });
    const saveDialog = page.waitForRequest((request) => request.url().endsWith('/ipc/dialog/save'));
    await dialog.getByRole('button', { name: 'Save' }).click();
    assert.equal(JSON.parse((await saveDialog).postData()).defaultPath, path.join(folder, 'straightened_contract_hide.pdf'));
    await savedOrFailed(dialog);

    assert.equal((await poppler('pdftotext', [target, '-'])).trim(), '');
    assert.deepEqual((await listImages(target)).map(({ width, height }) => [width, height]), [
      [2448, 3168],
      [2448, 3168],
    ]);
    assert.ok(darkest(await renderedGreys(target, 1, INSIDE_AREA)) > 240, 'the hidden word stays hidden');
    assert.deepEqual(errors, []);
  });
});

describe('Save Toner and Add Text', () => {
  test('Save Toner opens in whole-page mode: results only, no editor, no split choice', async (t) => {
    const { pdf } = await twoPageDocument('toner');
    const { page, errors } = await openInTool(app, t, '/save-toner', pdf);
    assert.ok(await page.getByLabel('Apply to whole page area').isChecked());
    await page.getByRole('img', { name: 'Page 1 Result' }).waitFor();
    assert.equal(await page.getByTestId('region-overlay').count(), 0);
    assert.equal(await page.getByTestId('original-page-1').count(), 0);
    assert.equal(await page.getByLabel('Show:').count(), 0);
    assert.equal(await page.getByText('Apply to all pages').count(), 0);

    await page.getByLabel('Draw areas').check();
    await page.getByTestId('region-overlay').first().waitFor();
    assert.ok(await page.getByText('Apply to all pages').isVisible());
    assert.deepEqual(errors, []);
  });

  test('Add Text makes a new text box say "Enter text" at 24 points on white with a border', async (t) => {
    const { pdf } = await twoPageDocument('text');
    const { page, errors } = await openInTool(app, t, '/add-text', pdf);
    await page.getByText('Select a text box to edit its content.').waitFor();
    await drawArea(page, 1, { left: 300, top: 300, right: 500, bottom: 360 });

    assert.equal(await page.getByLabel('Text Content').inputValue(), 'Enter text');
    await page.getByText('Font Size: 24px').waitFor();
    assert.ok(await page.getByLabel('Clear Background (Fill White)').isChecked());
    assert.ok(await page.getByLabel('Draw border').isChecked());

    // The preview writes the text on a white box: white at the box's corner, dark ink near its middle.
    const corner = await previewPixelWhen(page, 1, { x: 305, y: 305 }, ({ alpha }) => alpha === 255);
    assert.equal(corner.grey, 255);
    assert.deepEqual(errors, []);
  });
});

describe('the preview shows what is saved', () => {
  // Inside an area, clear of the frame along its edge, in whole points.
  const inside = ({ left, top, right, bottom }) => ({ left: left + 2, top: top + 2, right: right - 2, bottom: bottom - 2 });

  /** Draws `rect` on page 1, waits for its preview, saves, and compares the two at 144 dpi. */
  async function previewAgainstSaved(t, route, folderName, rect, prepare = async () => {}) {
    const { folder, pdf } = await twoPageDocument(folderName);
    const { page, errors } = await openInTool(app, t, route, pdf);
    await drawArea(page, 1, rect);
    await page.getByText('1 area defined').waitFor();
    await prepare(page);
    // Let the last change's preview arrive and replace the earlier ones.
    await previewPixelWhen(page, 1, { x: (rect.left + rect.right) / 2, y: (rect.top + rect.bottom) / 2 }, ({ alpha }) => alpha > 0);
    await page.waitForTimeout(1500);
    const shown = await shownPreviewGreys(page, 1, pdf, inside(rect));
    const target = path.join(folder, 'saved.pdf');
    await downloadTo(app, page, target);
    const saved = await renderedGreys(target, 1, inside(rect), 144);
    assert.deepEqual(errors, []);
    const difference = greyDifference(shown, saved);
    t.diagnostic(`preview against saved: ${JSON.stringify(difference)}`);
    return { ...difference, page, target };
  }

  test('a blur hides the word in the preview as fully as in the saved file, edges included', async (t) => {
    // Tight around the word, so its first and last rows and its ends lie along the area's edges.
    const { largest, mean } = await previewAgainstSaved(t, '/hide', 'preview-blur', { left: 68, top: 76, right: 164, bottom: 100 });
    assert.ok(largest <= 16 && mean <= 3, JSON.stringify({ largest, mean }));
  });

  test('text on two lines is written in the editor and the preview where the saved file has it', async (t) => {
    const box = { left: 300, top: 300, right: 500, bottom: 380 };
    const { page, target, ...difference } = await previewAgainstSaved(t, '/add-text', 'preview-text', box, async (tab) => {
      await tab.getByLabel('Text Content').fill('Name\nDate');
    });
    assert.ok(difference.mean <= 3, JSON.stringify(difference));

    // The editor's own painting of the text, clear of the box's frame and handles.
    const middle = { left: 340, top: 308, right: 460, bottom: 372 };
    const saved = await savedTextLines(target, 1, middle);
    const edited = await editorTextLines(page, 1, middle);
    assert.equal(saved.length, 2, JSON.stringify(saved));
    assert.equal(edited.length, 2, `the editor shows ${JSON.stringify(edited)}, the saved page ${JSON.stringify(saved)}`);
    edited.forEach(([top, bottom], i) => {
      const centre = (top + bottom) / 2;
      const savedCentre = (saved[i][0] + saved[i][1]) / 2;
      assert.ok(Math.abs(centre - savedCentre) <= 2, `line ${i + 1} at ${centre} in the editor, ${savedCentre} saved`);
    });
  });
});
