import { execFile } from 'node:child_process';
import { readFile, rm } from 'node:fs/promises';
import { promisify } from 'node:util';
import { queueDialogs } from './harness/server.mjs';

const exec = promisify(execFile);

/** Standard output of a Poppler command-line tool. */
export async function poppler(tool, args) {
  const { stdout } = await exec(tool, args, { maxBuffer: 64 * 1024 * 1024 });
  return stdout;
}

/** Opens `route` and picks `pdf` through the scripted open dialog; resolves once the viewer shows. */
export async function openInTool(app, t, route, pdf) {
  const { page, errors } = await app.open(t, route);
  await queueDialogs(app.server, { open: [pdf] });
  await page.getByRole('button', { name: 'Upload PDF file' }).click();
  await page.getByTestId('pdf-viewer').waitFor();
  return { page, errors };
}

/** The editor over page `pageNumber`, and its display scale (pixels per point). */
export async function pageEditor(page, pageNumber, pageWidthPoints = 612) {
  const overlay = page.locator(`[data-testid="region-overlay"][data-page="${pageNumber}"]`).first();
  await overlay.waitFor();
  const box = await overlay.boundingBox();
  return { overlay, box, scale: box.width / pageWidthPoints };
}

/**
 * Drags a rectangle on the editor of `pageNumber`. `rect` is in points measured from the page's
 * top-left corner, as a page render shows it.
 */
export async function drawArea(page, pageNumber, rect) {
  const { box, scale } = await pageEditor(page, pageNumber);
  const at = (x, y) => [box.x + x * scale, box.y + y * scale];
  await page.mouse.move(...at(rect.left, rect.top));
  await page.mouse.down();
  await page.mouse.move(...at((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2), { steps: 4 });
  await page.mouse.move(...at(rect.right, rect.bottom), { steps: 4 });
  await page.mouse.up();
}

/**
 * The preview of page `pageNumber` as shown: the overlay image's alpha and grey value at a point
 * given in points from the page's top-left corner (the preview is rendered at scale 2).
 */
export async function previewPixel(page, pageNumber, point) {
  const image = page.getByRole('img', { name: `Page ${pageNumber} Result` });
  await image.waitFor();
  return image.evaluate(async (element, { x, y }) => {
    await element.decode();
    const canvas = new OffscreenCanvas(element.naturalWidth, element.naturalHeight);
    const context = canvas.getContext('2d');
    context.drawImage(element, 0, 0);
    const [r, , , a] = context.getImageData(Math.round(x * 2), Math.round(y * 2), 1, 1).data;
    return { alpha: a, grey: r, width: element.naturalWidth, height: element.naturalHeight };
  }, point);
}

/**
 * The preview of page `pageNumber` over a rectangle (points from the page's top-left corner):
 * the overlay's grey values and alphas, row by row, one pixel every half point (scale 2).
 */
export async function previewPixels(page, pageNumber, rect) {
  const image = page.getByRole('img', { name: `Page ${pageNumber} Result` });
  await image.waitFor();
  return image.evaluate(async (element, { left, top, right, bottom }) => {
    await element.decode();
    const canvas = new OffscreenCanvas(element.naturalWidth, element.naturalHeight);
    const context = canvas.getContext('2d');
    context.drawImage(element, 0, 0);
    const data = context.getImageData(left * 2, top * 2, (right - left) * 2, (bottom - top) * 2).data;
    const greys = [];
    const alphas = [];
    for (let i = 0; i < data.length; i += 4) {
      greys.push(data[i]);
      alphas.push(data[i + 3]);
    }
    return { greys, alphas };
  }, rect);
}

/**
 * What the preview shows over a rectangle: its overlay laid over the page `pdf` as rendered, at
 * the preview's scale, as grey values.
 */
export async function shownPreviewGreys(page, pageNumber, pdf, rect) {
  const { greys, alphas } = await previewPixels(page, pageNumber, rect);
  const under = await renderedGreys(pdf, pageNumber, rect, 144);
  return greys.map((grey, i) => (grey * alphas[i] + under[i] * (255 - alphas[i])) / 255);
}

/**
 * Runs of rows with ink, as [top, bottom] in points from the page's top edge: the lines of text
 * a rectangle shows. `isInk(rowIndex)` tells a row with ink; `pixelsPerPoint` converts.
 */
function inkBands(rowCount, isInk, pixelsPerPoint, top) {
  const bands = [];
  for (let row = 0; row < rowCount; row++) {
    if (!isInk(row)) continue;
    const last = bands.at(-1);
    if (last && last[1] === row - 1) last[1] = row;
    else bands.push([row, row]);
  }
  return bands.map(([from, to]) => [top + from / pixelsPerPoint, top + (to + 1) / pixelsPerPoint]);
}

/** The lines of text the area editor paints over page `pageNumber` within `rect` (points). */
export async function editorTextLines(page, pageNumber, rect, pageWidthPoints = 612) {
  const overlay = page.locator(`[data-testid="region-overlay"][data-page="${pageNumber}"]`).first();
  const { rows, perPoint } = await overlay.evaluate((canvas, { left, top, right, bottom, pageWidth }) => {
    const perPoint = canvas.width / pageWidth;
    const x = Math.round(left * perPoint);
    const y = Math.round(top * perPoint);
    const data = canvas.getContext('2d').getImageData(x, y, Math.round((right - left) * perPoint), Math.round((bottom - top) * perPoint));
    const rows = [];
    for (let row = 0; row < data.height; row++) {
      let ink = false;
      for (let column = 0; column < data.width && !ink; column++) ink = data.data[(row * data.width + column) * 4 + 3] > 128;
      rows.push(ink);
    }
    return { rows, perPoint };
  }, { ...rect, pageWidth: pageWidthPoints });
  return inkBands(rows.length, (row) => rows[row], perPoint, rect.top);
}

/** The lines of dark text page `pageNumber` of `pdf` shows within `rect` (points). */
export async function savedTextLines(pdf, pageNumber, rect) {
  const greys = await renderedGreys(pdf, pageNumber, rect, 144);
  const width = (rect.right - rect.left) * 2;
  const dark = (row) => greys.slice(row * width, (row + 1) * width).some((grey) => grey < 128);
  return inkBands(greys.length / width, dark, 2, rect.top);
}

/** The largest and the mean difference between two lists of grey values of the same pixels. */
export function greyDifference(a, b) {
  if (a.length !== b.length) throw new Error(`${a.length} pixels against ${b.length}`);
  const differences = a.map((value, i) => Math.abs(value - b[i]));
  return { largest: Math.max(...differences), mean: differences.reduce((sum, d) => sum + d, 0) / differences.length };
}

/**
 * Waits until the preview of `pageNumber` shows what `expected` accepts at `point` (a preview
 * is replaced a moment after each change), and returns that pixel.
 */
export async function previewPixelWhen(page, pageNumber, point, expected, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const pixel = await previewPixel(page, pageNumber, point).catch(() => undefined);
    if (pixel && expected(pixel)) return pixel;
    if (Date.now() > deadline) throw new Error(`preview of page ${pageNumber} never showed the expected pixel: ${JSON.stringify(pixel)}`);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

/** Opens the download dialog from the header, picks the option and saves to `target`. */
export async function downloadTo(app, page, target, { flatten = false } = {}) {
  await page.getByRole('button', { name: 'Download', exact: true }).click();
  const dialog = page.getByRole('dialog');
  await dialog.getByRole('heading', { name: 'Choose Download Option' }).waitFor();
  if (flatten) {
    await dialog.getByLabel(/Secure Flattening/).check();
    await dialog.getByLabel('Image Quality (DPI)').waitFor();
  }
  await queueDialogs(app.server, { save: [target] });
  await dialog.getByRole('button', { name: 'Save' }).click();
  await savedOrFailed(dialog);
}

/** Waits for the download dialog to close after saving; a "Download Failed" panel fails at once. */
export async function savedOrFailed(dialog) {
  const failure = dialog.getByText('Download Failed');
  await Promise.race([dialog.waitFor({ state: 'detached', timeout: 120_000 }), failure.waitFor({ timeout: 120_000 })]);
  if (await failure.isVisible().catch(() => false)) {
    throw new Error(`download failed: ${await dialog.getByRole('alert').textContent()}`);
  }
}

/**
 * Grey values (0-255) of a rectangle of page `pageNumber` rendered at `dpi` (by default 72, so
 * one pixel is one point); `rect` in points from the page's top-left corner.
 */
export async function renderedGreys(pdf, pageNumber, rect, dpi = 72) {
  const prefix = `${pdf}.crop-${pageNumber}-${rect.left}-${rect.top}-${dpi}`;
  const pixels = (points) => String(Math.round((points * dpi) / 72));
  await poppler('pdftoppm', [
    '-f', String(pageNumber), '-l', String(pageNumber), '-r', String(dpi), '-gray', '-singlefile',
    '-x', pixels(rect.left), '-y', pixels(rect.top), '-W', pixels(rect.right - rect.left), '-H', pixels(rect.bottom - rect.top),
    pdf, prefix,
  ]);
  const pgm = await readFile(`${prefix}.pgm`);
  await rm(`${prefix}.pgm`);
  // P5 header: magic, width, height, maximum, each followed by whitespace; then one byte a pixel.
  const header = pgm.subarray(0, 64).toString('latin1').match(/^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/);
  return Array.from(pgm.subarray(header[0].length));
}

/** The images `pdfimages -list` reports: page, width and height of each. */
export async function listImages(pdf) {
  const lines = (await poppler('pdfimages', ['-list', pdf])).trim().split('\n').slice(2);
  return lines.map((line) => {
    const [page, , , width, height] = line.trim().split(/\s+/);
    return { page: Number(page), width: Number(width), height: Number(height) };
  });
}

/** Page sizes in points, as `pdfinfo` reports them for every page. */
export async function pageSizes(pdf) {
  const info = await poppler('pdfinfo', ['-f', '1', '-l', '99', pdf]);
  return [...info.matchAll(/Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g)].map(([, w, h]) => [Number(w), Number(h)]);
}
