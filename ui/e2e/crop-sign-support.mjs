// What the crop and sign end-to-end tests share: opening a document on a tool screen, reading
// the tool's configuration from its dialog, saving through the download dialog, and reading
// saved files back with standard tools (qpdf, pdftoppm).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { queueDialogs } from './harness/server.mjs';

const run = promisify(execFile);

/** Opens `route`, picks `pdf` in the scripted open dialog and waits for the tool's right panel. */
export async function openOnTool(app, t, route, pdf, panelTitle) {
  const opened = await app.open(t, route);
  await queueDialogs(app.server, { open: [pdf] });
  await opened.page.getByRole('button', { name: 'Upload PDF file' }).click();
  await opened.page.getByText(panelTitle, { exact: true }).first().waitFor();
  return opened;
}

/** The tool's processing configuration as its dialog shows it; the dialog is closed again. */
export async function readProcessingConfig(page) {
  await page.getByRole('button', { name: 'Show processing config' }).click();
  const dialog = page.getByRole('dialog', { name: 'Processing Configuration' });
  const text = await dialog.getByRole('textbox').inputValue();
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await dialog.waitFor({ state: 'detached' });
  return JSON.parse(text);
}

/** Replaces the tool's settings with `config` through the processing configuration dialog. */
export async function loadProcessingConfig(page, config) {
  await page.getByRole('button', { name: 'Show processing config' }).click();
  const dialog = page.getByRole('dialog', { name: 'Processing Configuration' });
  await dialog.getByRole('textbox').fill(JSON.stringify(config));
  await dialog.getByRole('button', { name: 'Update Processing Config' }).click();
  await dialog.waitFor({ state: 'detached' });
}

/** Saves through the download dialog ("standard" or "flatten") to `target` and waits for it to close. */
export async function saveThroughDownloadDialog(app, page, target, option = 'standard') {
  await page.getByRole('button', { name: 'Download', exact: true }).click();
  const dialog = page.getByRole('dialog');
  if (option === 'flatten') await dialog.getByLabel(/Secure Flattening/).check();
  await queueDialogs(app.server, { save: [target] });
  await dialog.getByRole('button', { name: 'Save' }).click();
  await dialog.waitFor({ state: 'detached', timeout: 60_000 });
}

async function qpdfJson(file) {
  const { stdout } = await run('qpdf', ['--json=2', '--json-key=pages', '--json-key=qpdf', file], { maxBuffer: 64 << 20 });
  const json = JSON.parse(stdout);
  const objects = json.qpdf[1];
  const resolve = (value) => (typeof value === 'string' && / R$/.test(value) ? objects[`obj:${value}`]?.value : value);
  return { json, objects, resolve };
}

/** Per page: its crop box ([x0, y0, x1, y1] or undefined), media box, rotation and image count. */
export async function pageBoxes(file) {
  const { json, objects, resolve } = await qpdfJson(file);
  return json.pages.map((entry) => {
    const page = objects[`obj:${entry.object}`].value;
    return {
      cropBox: resolve(page['/CropBox']),
      mediaBox: resolve(page['/MediaBox']),
      rotate: page['/Rotate'] ?? 0,
      images: entry.images.length,
    };
  });
}

/** The crop box the engine must set for displayed-page margins (x, y, width, height). */
export function expectedCropBox(rotation, { left, top, right, bottom }, width, height) {
  switch (((rotation % 360) + 360) % 360) {
    case 90:
      return [top, left, width - top - bottom, height - left - right];
    case 180:
      return [right, top, width - left - right, height - top - bottom];
    case 270:
      return [bottom, right, width - top - bottom, height - left - right];
    default:
      return [left, bottom, width - left - right, height - top - bottom];
  }
}

export function boxAsRect([x0, y0, x1, y1]) {
  return [x0, y0, x1 - x0, y1 - y0];
}

/**
 * Page `n` (1-based) rendered at 72 dpi (one pixel per point) as {width, height, rgb(x, y)}:
 * the whole media box, or what a viewer shows (the crop box) with `{ cropBox: true }`.
 */
export async function renderAt72(file, n, { cropBox = false } = {}) {
  const args = ['-r', '72', '-f', String(n), '-l', String(n), ...(cropBox ? ['-cropbox'] : []), file];
  const { stdout } = await run('pdftoppm', args, {
    encoding: 'buffer',
    maxBuffer: 64 << 20,
  });
  // Binary PPM: "P6\n<width> <height>\n255\n" then RGB triples.
  const header = stdout.subarray(0, 64).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error('pdftoppm did not answer a PPM image');
  const [prefix, width, height] = [header[0].length, Number(header[1]), Number(header[2])];
  return {
    width,
    height,
    rgb(x, y) {
      const offset = prefix + (Math.round(y) * width + Math.round(x)) * 3;
      return [stdout[offset], stdout[offset + 1], stdout[offset + 2]];
    },
  };
}

/** Pixels of a rectangle given in PDF points (origin bottom-left) on a 72 dpi render. */
export function pixelsIn(image, { x, y, width, height }) {
  const pixels = [];
  for (let py = Math.ceil(image.height - y - height); py < image.height - y; py += 1) {
    for (let px = Math.ceil(x); px < x + width; px += 1) pixels.push(image.rgb(px, py));
  }
  return pixels;
}

/**
 * The smallest rectangle of pixels ({left, top, right, bottom}, the last two exclusive) holding
 * every pixel that `test` accepts within `area` (the whole image by default), or null.
 */
export function inkBounds(image, { test = isInk, area = { left: 0, top: 0, right: image.width, bottom: image.height } } = {}) {
  let bounds = null;
  for (let y = Math.max(0, area.top); y < Math.min(image.height, area.bottom); y += 1) {
    for (let x = Math.max(0, area.left); x < Math.min(image.width, area.right); x += 1) {
      if (!test(image.rgb(x, y))) continue;
      bounds ??= { left: x, top: y, right: x + 1, bottom: y + 1 };
      bounds.left = Math.min(bounds.left, x);
      bounds.top = Math.min(bounds.top, y);
      bounds.right = Math.max(bounds.right, x + 1);
      bounds.bottom = Math.max(bounds.bottom, y + 1);
    }
  }
  return bounds;
}

export const isInk = ([r, g, b]) => r + g + b < 600;
export const isBlueInk = ([r, g, b]) => b > 150 && r < 120 && g < 120;
export const isBlackInk = ([r, g, b]) => r < 120 && g < 120 && b < 120;
