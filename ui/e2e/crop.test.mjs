import assert from 'node:assert/strict';
import { mkdir, readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import {
  boxAsRect,
  expectedCropBox,
  inkBounds,
  loadProcessingConfig,
  openOnTool,
  pageBoxes,
  readProcessingConfig,
  renderAt72,
  saveThroughDownloadDialog,
} from './crop-sign-support.mjs';

const app = useApp();

function openOnCrop(t, pdf) {
  return openOnTool(app, t, '/crop', pdf, 'Crop PDF');
}

/** The margin editor of page `n` and where its page sits on screen. */
async function marginEditor(page, n) {
  const view = page.getByTestId(`crop-page-${n}`);
  await view.scrollIntoViewIfNeeded();
  const editor = view.getByTestId('margin-editor');
  await editor.waitFor();
  return { view, editor, box: await editor.boundingBox() };
}

/**
 * Drags the grab zone of a margin with the mouse to `target(editorBox)`, a client position
 * computed once the zone has been scrolled into view.
 */
async function dragMargin(page, view, label, target) {
  const handle = view.getByRole('separator', { name: label });
  await handle.scrollIntoViewIfNeeded();
  const zone = await handle.boundingBox();
  const to = target(await view.getByTestId('margin-editor').boundingBox());
  const from = { x: zone.x + zone.width / 2, y: zone.y + zone.height / 2 };
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2);
  await page.mouse.move(to.x, to.y);
  await page.mouse.up();
}

function roundBox(box) {
  return box.map((value) => Math.round(value * 1000) / 1000);
}

describe('crop screen', () => {
  test('margins dragged on a page turned by 90 degrees become the saved crop box', async (t) => {
    const folder = path.join(app.server.home, 'rotated');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'landscape.pdf'), [{ width: 600, height: 800, rotate: 90 }, LETTER]);
    const original = await readFile(pdf);
    const { page, errors } = await openOnCrop(t, pdf);

    const { view, box } = await marginEditor(page, 1);
    // Shown turned: 800 points wide and 600 high.
    const scale = box.width / 800;
    assert.ok(Math.abs(box.height / 600 - scale) < 0.01, 'the editor covers the page as displayed');
    await dragMargin(page, view, 'Left margin adjustment', (at) => ({ x: at.x + 100 * scale, y: at.y + at.height / 2 }));
    await dragMargin(page, view, 'Top margin adjustment', (at) => ({ x: at.x + at.width / 2, y: at.y + 50 * scale }));
    // Pulling the right margin far past the left one stops 20 points from it.
    await dragMargin(page, view, 'Right margin adjustment', (at) => ({ x: at.x - 40, y: at.y + at.height / 2 }));

    const config = await readProcessingConfig(page);
    const margins = config.cropBaseBounds;
    assert.equal(config.tool, 'crop');
    assert.equal(config.cropMode, 'all');
    assert.ok(Math.abs(margins.left - 100) < 1.5 && Math.abs(margins.top - 50) < 1.5, JSON.stringify(margins));
    assert.ok(Math.abs(800 - margins.left - margins.right - 20) < 1e-6, `20 points stay visible: ${JSON.stringify(margins)}`);
    assert.equal(margins.bottom, 20);
    await view.getByText(`${Math.round(margins.left)}pt`).first().waitFor();

    const target = path.join(folder, 'cropped.pdf');
    await saveThroughDownloadDialog(app, page, target);
    const [rotated, letter] = await pageBoxes(target);
    assert.equal(rotated.rotate, 90);
    assert.deepEqual(roundBox(boxAsRect(rotated.cropBox)), roundBox(expectedCropBox(90, margins, 600, 800)));
    // The same margins leave the narrower Letter page no width: it stays uncropped.
    assert.ok(expectedCropBox(0, margins, 612, 792)[2] <= 0);
    assert.equal(letter.cropBox, undefined);
    assert.deepEqual(await readFile(pdf), original, 'the opened file is never changed');
    assert.deepEqual(errors, []);
  });

  test('margins on a page already cropped are measured from what it showed, and the result shows only that', async (t) => {
    const folder = path.join(app.server.home, 'recropped');
    await mkdir(folder);
    // Page 2 shows 300 x 400 points of its Letter media box, turned a quarter; the media box is
    // black and only the shown part white, so any black in the result was cropped away before.
    const shown = {
      ...LETTER,
      rotate: 90,
      cropBox: [100, 150, 400, 550],
      content: '0 g 0 0 612 792 re f 1 g 100 150 300 400 re f 0 g',
    };
    const pdf = await writePdf(path.join(folder, 'cropped-before.pdf'), [LETTER, shown]);
    const { page, errors } = await openOnCrop(t, pdf);

    const { box } = await marginEditor(page, 2);
    assert.ok(Math.abs(box.width / box.height - 400 / 300) < 0.01, 'the editor covers the part shown, turned');
    const margins = { left: 10, top: 20, right: 30, bottom: 40 };
    await loadProcessingConfig(page, { ...(await readProcessingConfig(page)), cropBaseBounds: margins });

    const target = path.join(folder, 'cropped.pdf');
    await saveThroughDownloadDialog(app, page, target);
    const [letter, recropped] = await pageBoxes(target);
    assert.deepEqual(boxAsRect(letter.cropBox), expectedCropBox(0, margins, 612, 792));
    // Inside the old box: from its corner (100, 150), 300 x 400 points turned by 90 degrees.
    const inside = expectedCropBox(90, margins, 300, 400);
    assert.deepEqual(boxAsRect(recropped.cropBox), [100 + inside[0], 150 + inside[1], inside[2], inside[3]]);

    // As displayed: 400 - 10 - 30 wide and 300 - 20 - 40 high, all of it what the user saw.
    const image = await renderAt72(target, 2, { cropBox: true });
    assert.deepEqual([image.width, image.height], [360, 240]);
    assert.equal(inkBounds(image), null, 'nothing that was cropped away shows again');
    assert.deepEqual(errors, []);
  });

  test('in odd/even mode, editing page 2 changes only the even pages', async (t) => {
    const folder = path.join(app.server.home, 'odd-even');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'four.pdf'), [LETTER, LETTER, LETTER, LETTER]);
    const { page, errors } = await openOnCrop(t, pdf);

    await page.getByLabel('Crop Mode').selectOption({ label: 'Different for odd/even pages' });
    const { view, box } = await marginEditor(page, 2);
    const scale = box.width / LETTER.width;
    await dragMargin(page, view, 'Bottom margin adjustment', (at) => ({ x: at.x + at.width / 2, y: at.y + at.height - 90 * scale }));

    const config = await readProcessingConfig(page);
    assert.equal(config.cropMode, 'odd-even');
    assert.deepEqual(config.cropBaseBounds, { left: 20, top: 20, right: 20, bottom: 20 });
    assert.equal(config.cropOddBounds, undefined);
    const even = config.cropEvenBounds;
    assert.ok(Math.abs(even.bottom - 90) < 1.5, JSON.stringify(even));

    // Page 3 on screen keeps the shared margins.
    const third = await marginEditor(page, 3);
    assert.equal(await third.view.getByRole('separator', { name: 'Bottom margin adjustment' }).getAttribute('aria-valuenow'), '20');

    const target = path.join(folder, 'cropped.pdf');
    await saveThroughDownloadDialog(app, page, target);
    const boxes = (await pageBoxes(target)).map((p) => roundBox(boxAsRect(p.cropBox)));
    const shared = roundBox(expectedCropBox(0, config.cropBaseBounds, 612, 792));
    const evenBox = roundBox(expectedCropBox(0, even, 612, 792));
    assert.deepEqual(boxes, [shared, evenBox, shared, evenBox]);
    assert.deepEqual(errors, []);
  });

  test('units change the measurements only', async (t) => {
    const pdf = await writePdf(path.join(app.server.home, 'units.pdf'), [LETTER]);
    const { page } = await openOnCrop(t, pdf);
    const { view } = await marginEditor(page, 1);
    await view.getByText('20pt').first().waitFor();
    await page.getByLabel('Units').selectOption({ label: 'Inches' });
    assert.equal(await view.getByText('0.28in').count(), 4);
    await page.getByLabel('Units').selectOption({ label: 'Millimeters' });
    assert.equal(await view.getByText('7.1mm').count(), 4);
    assert.deepEqual((await readProcessingConfig(page)).cropBaseBounds, { left: 20, top: 20, right: 20, bottom: 20 });
  });

  test('Secure Flattening crops, then turns every page into one image of the cropped size', async (t) => {
    const folder = path.join(app.server.home, 'flattened');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'secret.pdf'), [LETTER, LETTER]);
    const { page, errors } = await openOnCrop(t, pdf);

    const target = path.join(folder, 'flat.pdf');
    await saveThroughDownloadDialog(app, page, target, 'flatten');
    const pages = await pageBoxes(target);
    assert.equal(pages.length, 2);
    for (const flattened of pages) {
      assert.equal(flattened.images, 1);
      const visible = flattened.cropBox ?? flattened.mediaBox;
      assert.deepEqual(roundBox([visible[2] - visible[0], visible[3] - visible[1]]), [572, 752]);
    }
    assert.deepEqual(errors, []);
  });

  test('cancelling a Secure Flattening stops it quietly and writes nothing', async (t) => {
    const folder = path.join(app.server.home, 'cancelled');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'long.pdf'), Array.from({ length: 40 }, () => LETTER));
    const { page, errors } = await openOnCrop(t, pdf);

    await page.getByRole('button', { name: 'Download', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel(/Secure Flattening/).check();
    await dialog.getByRole('button', { name: 'Save' }).click();
    // Past 50 % the cropping is done and the flattening runs.
    await page.waitForFunction(() => {
      const label = [...document.querySelectorAll('[role="dialog"] span')].find((span) => /^\d+%$/.test(span.textContent));
      const progress = label ? Number.parseInt(label.textContent, 10) : 0;
      return progress > 50 && progress < 100;
    });
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Download', exact: true }).and(page.locator(':not([disabled])')).waitFor();
    assert.equal(await page.getByText('Download Failed').count(), 0);
    assert.deepEqual((await readdir(folder)).sort(), ['long.pdf']);
    assert.deepEqual(errors, []);
  });
});
