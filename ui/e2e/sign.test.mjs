import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import {
  inkBounds,
  isBlackInk,
  isBlueInk,
  openOnTool,
  pageBoxes,
  pixelsIn,
  readProcessingConfig,
  renderAt72,
  saveThroughDownloadDialog,
} from './crop-sign-support.mjs';
import { queueDialogs } from './harness/server.mjs';

const app = useApp();

function openOnSign(t, pdf) {
  return openOnTool(app, t, '/sign', pdf, 'Sign PDF');
}

/** Draws a wavy stroke across the pad and accepts it. */
async function drawSignature(page, buttonName = 'Create Signature') {
  await page.getByRole('button', { name: buttonName }).click();
  const dialog = page.getByRole('dialog', { name: /Signature/ });
  const accept = dialog.getByRole('button', { name: 'Accept' });
  if (buttonName === 'Create Signature') assert.ok(await accept.isDisabled(), 'nothing drawn yet');
  const pad = await dialog.getByLabel('Signature drawing area').boundingBox();
  const y = pad.y + pad.height / 2;
  await page.mouse.move(pad.x + pad.width * 0.2, y);
  await page.mouse.down();
  for (let step = 1; step <= 12; step += 1) {
    await page.mouse.move(pad.x + pad.width * (0.2 + 0.05 * step), y + (step % 2 ? -30 : 30));
  }
  await page.mouse.up();
  await accept.click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByRole('img', { name: 'Saved signature' }).waitFor();
}

/** Page `n`'s editing view, its scale (pixels per point) and its on-screen box. */
async function signPage(page, n, pageHeight = LETTER.height) {
  const view = page.getByTestId(`sign-page-${n}`);
  await view.scrollIntoViewIfNeeded();
  const box = await view.boundingBox();
  return { view, box, scale: box.height / pageHeight };
}

/** Where a placement (points, origin bottom-left) is on screen. */
function onScreen({ box, scale }, placement, pageHeight = LETTER.height) {
  return {
    x: box.x + placement.x * scale,
    y: box.y + (pageHeight - placement.y - placement.height) * scale,
    width: placement.width * scale,
    height: placement.height * scale,
  };
}

/** Colour classes of the opaque pixels of page `n`'s signature overlay. */
function overlayInk(page, n) {
  return page.evaluate((testId) => {
    const canvases = document.querySelectorAll(`[data-testid="${testId}"] canvas`);
    const overlay = canvases[canvases.length - 1];
    const { data } = overlay.getContext('2d').getImageData(0, 0, overlay.width, overlay.height);
    const counts = { black: 0, blue: 0 };
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b, a] = [data[i], data[i + 1], data[i + 2], data[i + 3]];
      if (a < 100) continue;
      // The signature's own inks; the editor's controls are a lighter blue and white.
      if (r < 40 && g < 40 && b < 40) counts.black += 1;
      else if (b > 200 && r < 40 && g < 40) counts.blue += 1;
    }
    return counts;
  }, `sign-page-${n}`);
}

/** Bounding box, in overlay canvas pixels, of the signature's black ink on page `n`'s editor. */
function overlayInkBounds(page, n) {
  return page.evaluate((testId) => {
    const canvases = document.querySelectorAll(`[data-testid="${testId}"] canvas`);
    const overlay = canvases[canvases.length - 1];
    const { data, width, height } = overlay.getContext('2d').getImageData(0, 0, overlay.width, overlay.height);
    let bounds = null;
    for (let y = 0; y < height; y += 1) {
      for (let x = 0; x < width; x += 1) {
        const i = (y * width + x) * 4;
        if (data[i + 3] < 100 || data[i] > 40 || data[i + 1] > 40 || data[i + 2] > 40) continue;
        bounds ??= { left: x, top: y, right: x + 1, bottom: y + 1 };
        bounds = { left: Math.min(bounds.left, x), top: Math.min(bounds.top, y), right: Math.max(bounds.right, x + 1), bottom: Math.max(bounds.bottom, y + 1) };
      }
    }
    return bounds;
  }, `sign-page-${n}`);
}

/** How far a signature path's points reach across and down its unit square. */
function pathExtent(path) {
  const points = [...path.matchAll(/[ML]\s*([\d.]+)\s+([\d.]+)/g)].map((match) => [Number(match[1]), Number(match[2])]);
  const span = (values) => Math.max(...values) - Math.min(...values);
  return { width: span(points.map(([x]) => x)), height: span(points.map(([, y]) => y)) };
}

/** A placement (unrotated page space) as displayed on a page turned by 90 degrees, `pageWidth` wide unturned. */
function shownOnQuarterTurn(placement, pageWidth) {
  return { x: placement.y, y: pageWidth - placement.x - placement.width, width: placement.height, height: placement.width };
}

describe('sign screen', () => {
  test('a drawn signature is stamped, moved, saved as vector ink where it was left, and remembered', async (t) => {
    const folder = path.join(app.server.home, 'signing');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'contract.pdf'), [LETTER, LETTER]);
    const { page, errors } = await openOnSign(t, pdf);

    await drawSignature(page);
    await page.getByRole('button', { name: 'Stamp Signature' }).click();
    const [stamped] = (await readProcessingConfig(page)).signatures;
    assert.equal(stamped.page, 0);
    assert.equal(stamped.width, 150);
    assert.ok(Math.abs(stamped.x - 231) < 1e-9, `centred across: ${stamped.x}`);
    assert.ok(Math.abs(stamped.y + stamped.height / 2 - 396) < 1e-9, `centred down: ${stamped.y}`);

    // Drag it by its middle, 150 pixels down.
    const first = await signPage(page, 1);
    const rect = onScreen(first, stamped);
    await page.mouse.move(rect.x + rect.width / 2, rect.y + rect.height / 2);
    await page.mouse.down();
    await page.mouse.move(rect.x + rect.width / 2, rect.y + rect.height / 2 + 75);
    await page.mouse.move(rect.x + rect.width / 2, rect.y + rect.height / 2 + 150);
    await page.mouse.up();
    const config = await readProcessingConfig(page);
    const [moved] = config.signatures;
    assert.equal(moved.id, stamped.id);
    assert.ok(Math.abs(moved.y - (stamped.y - 150 / first.scale)) < 1, `moved down: ${moved.y}`);
    assert.equal(config.signatureColor, '#000000');

    const target = path.join(folder, 'signed.pdf');
    await saveThroughDownloadDialog(app, page, target);
    const [signedPage] = await pageBoxes(target);
    assert.equal(signedPage.images, 0, 'the signature is written as a vector drawing');
    const image = await renderAt72(target, 1);
    assert.ok(pixelsIn(image, moved).some(isBlackInk), 'ink where the signature was left');
    assert.ok(!pixelsIn(image, stamped).some(isBlackInk), 'none where it was stamped first');
    assert.deepEqual(errors, []);

    // A new run of the interface still has the signature.
    await page.reload();
    await queueDialogs(app.server, { open: [pdf] });
    await page.getByRole('button', { name: 'Upload PDF file' }).click();
    await page.getByRole('img', { name: 'Saved signature' }).waitFor();
    await page.getByRole('button', { name: 'Update Signature' }).click();
    const pad = page.getByRole('dialog', { name: 'Update Signature' });
    assert.ok(await pad.getByRole('button', { name: 'Accept' }).isEnabled(), 'the saved drawing is on the pad again');
    await pad.getByRole('button', { name: 'Cancel' }).click();
    assert.deepEqual((await readProcessingConfig(page)).signaturePath, config.signaturePath);
  });

  test('on a page turned by 90 degrees a signature keeps its proportions, on screen and in the saved file', async (t) => {
    const folder = path.join(app.server.home, 'turned');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'landscape.pdf'), [{ ...LETTER, rotate: 90, text: ' ' }]);
    const { page, errors } = await openOnSign(t, pdf);

    await drawSignature(page);
    const { aspectRatio } = await page.evaluate(() => JSON.parse(localStorage.getItem('SAVED_SIGNATURE_PATH')));
    await page.getByRole('button', { name: 'Stamp Signature' }).click();

    // Shown 792 points wide and 612 high. On screen the stamp's ink has the drawing's proportions.
    const turned = await signPage(page, 1, LETTER.width);
    const { signaturePath } = await readProcessingConfig(page);
    const extent = pathExtent(signaturePath);
    const drawnRatio = (extent.width * aspectRatio) / extent.height;
    assert.ok(drawnRatio > 2, `a wide signature: ${drawnRatio}`);
    const onScreen = await overlayInkBounds(page, 1);
    const screenRatio = (onScreen.right - onScreen.left) / (onScreen.bottom - onScreen.top);
    assert.ok(Math.abs(screenRatio / drawnRatio - 1) < 0.15, `on screen ${screenRatio}, drawn ${drawnRatio}`);

    // A tap 150 points from the displayed left edge and 150 from its top.
    await turned.view.click({ position: { x: 150 * turned.scale, y: 150 * turned.scale } });
    const placements = (await readProcessingConfig(page)).signatures;
    assert.equal(placements.length, 2);
    for (const placement of placements) {
      // Stored unturned: the displayed width of 150 points is the page's height.
      assert.ok(Math.abs(placement.height - 150) < 1e-9 && Math.abs(placement.width - 150 / aspectRatio) < 1e-9, JSON.stringify(placement));
    }
    const tapped = shownOnQuarterTurn(placements[1], LETTER.width);
    assert.ok(Math.abs(tapped.x + tapped.width / 2 - 150) < 1, `centred across the tap: ${JSON.stringify(tapped)}`);
    assert.ok(Math.abs(LETTER.width - tapped.y - tapped.height / 2 - 150) < 1, `centred down the tap: ${JSON.stringify(tapped)}`);

    const target = path.join(folder, 'signed.pdf');
    await saveThroughDownloadDialog(app, page, target);
    const image = await renderAt72(target, 1);
    assert.deepEqual([image.width, image.height], [792, 612]);
    for (const placement of placements) {
      // The ink spans the displayed rectangle as the drawing spanned the pad (the 2-point line
      // and its corners reach a little further).
      const shown = shownOnQuarterTurn(placement, LETTER.width);
      const top = image.height - shown.y - shown.height;
      const area = { left: Math.floor(shown.x) - 3, top: Math.floor(top) - 3, right: Math.ceil(shown.x + shown.width) + 3, bottom: Math.ceil(top + shown.height) + 3 };
      const ink = inkBounds(image, { test: isBlackInk, area });
      assert.ok(ink, `ink at ${JSON.stringify(shown)}`);
      const inkWidth = ink.right - ink.left;
      const inkHeight = ink.bottom - ink.top;
      const drawn = { width: extent.width * shown.width, height: extent.height * shown.height };
      assert.ok(inkWidth >= drawn.width - 1 && inkHeight >= drawn.height - 1, `ink ${inkWidth} x ${inkHeight} for ${JSON.stringify(drawn)}`);
      const fileRatio = inkWidth / inkHeight;
      assert.ok(Math.abs(fileRatio / drawnRatio - 1) < 0.2, `in the file ${fileRatio}, drawn ${drawnRatio}`);
    }
    assert.deepEqual(errors, []);
  });

  test('Blue recolours every placement, and Secure Flattening keeps it in the flattened pages', async (t) => {
    const folder = path.join(app.server.home, 'blue');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'two.pdf'), [LETTER, LETTER]);
    const { page, errors } = await openOnSign(t, pdf);

    await drawSignature(page);
    await page.getByRole('button', { name: 'Stamp Signature' }).click();
    const second = await signPage(page, 2);
    await second.view.click({ position: { x: 200, y: 150 } });
    const placements = (await readProcessingConfig(page)).signatures;
    assert.deepEqual(placements.map((p) => p.page), [0, 1]);
    assert.ok(Math.abs(placements[1].x - (200 / second.scale - 75)) < 1, 'tapped signatures are centred on the tap');

    for (const n of [1, 2]) {
      await signPage(page, n);
      const ink = await overlayInk(page, n);
      assert.ok(ink.black > 0 && ink.blue === 0, `page ${n} black: ${JSON.stringify(ink)}`);
    }
    await page.getByRole('button', { name: 'Blue' }).click();
    assert.equal(await page.getByRole('button', { name: 'Blue' }).getAttribute('aria-pressed'), 'true');
    for (const n of [1, 2]) {
      await signPage(page, n);
      const ink = await overlayInk(page, n);
      assert.ok(ink.blue > 0 && ink.black === 0, `page ${n} blue: ${JSON.stringify(ink)}`);
    }
    assert.equal((await readProcessingConfig(page)).signatureColor, '#0000FF');

    const target = path.join(folder, 'flat.pdf');
    await saveThroughDownloadDialog(app, page, target, 'flatten');
    const pages = await pageBoxes(target);
    assert.deepEqual(pages.map((p) => p.images), [1, 1], 'every page is one image');
    for (const [index, placement] of placements.entries()) {
      const pixels = pixelsIn(await renderAt72(target, index + 1), placement);
      assert.ok(pixels.some(isBlueInk), `blue signature on page ${index + 1}`);
      assert.ok(!pixels.some(isBlackInk), `no black signature on page ${index + 1}`);
    }

    await page.reload();
    await queueDialogs(app.server, { open: [pdf] });
    await page.getByRole('button', { name: 'Upload PDF file' }).click();
    await page.getByRole('button', { name: 'Blue' }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Blue' }).getAttribute('aria-pressed'), 'true', 'the colour is remembered');
    assert.deepEqual(errors, []);
  });
});
