import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';
import { openOnTool, readProcessingConfig, saveThroughDownloadDialog } from './crop-sign-support.mjs';

const run = promisify(execFile);
const app = useApp();

/** The text pdftotext reads from each page, with its words' boxes (points from the top). */
async function wordsByPage(file) {
  const { stdout } = await run('pdftotext', ['-bbox', file, '-']);
  return [...stdout.matchAll(/<page width="([\d.]+)" height="([\d.]+)">([\s\S]*?)<\/page>/g)].map(([, width, height, body]) => ({
    width: Number(width),
    height: Number(height),
    words: [...body.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
      ([, xMin, yMin, xMax, yMax, text]) => ({ xMin: +xMin, yMin: +yMin, xMax: +xMax, yMax: +yMax, text }),
    ),
  }));
}

/**
 * Drags the number band of page `n` (`pageWidth` points wide as displayed) so that the pointer
 * ends `pointsAbove` points above the page's bottom.
 */
async function dragNumber(page, n, pointsAbove, pageWidth) {
  const band = page.getByTestId(`page-number-band-${n}`);
  await band.scrollIntoViewIfNeeded();
  const zone = await band.boundingBox();
  const box = await page.getByTestId(`original-page-${n}`).boundingBox();
  const scale = box.width / pageWidth;
  const from = { x: zone.x + zone.width / 2, y: zone.y + zone.height / 2 };
  const to = { x: from.x + 30, y: box.y + box.height - pointsAbove * scale };
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x, (from.y + to.y) / 2);
  await page.mouse.move(to.x, to.y);
  await page.mouse.up();
}

/**
 * The lowest row with dark pixels in the middle third of page `n`'s result image, in rows from
 * the image's bottom, with the image's height: where the preview's number stands.
 */
function resultInkBottom(page, n) {
  return page.getByTestId(`result-page-${n}`).getByRole('img', { name: `Page ${n} Result` }).evaluate(async (img) => {
    // After an edit the preview's picture is replaced, and one read while it changes cannot be
    // decoded: read again what it then shows, or report nothing yet.
    for (let attempt = 0; ; attempt += 1) {
      try {
        await img.decode();
        break;
      } catch (error) {
        if (attempt === 10) return null;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(img, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    for (let y = canvas.height - 1; y >= 0; y -= 1) {
      for (let x = Math.floor(canvas.width / 3); x < (2 * canvas.width) / 3; x += 1) {
        const i = (y * canvas.width + x) * 4;
        if (data[i] + data[i + 1] + data[i + 2] < 300) return { fromBottom: canvas.height - 1 - y, height: canvas.height };
      }
    }
    return null;
  });
}

/** The page-number settings of each preview the screen asked the engine for, by page. */
function recordPreviews(page) {
  const asked = [];
  page.on('request', (request) => {
    if (request.url().endsWith('/numbered-preview')) asked.push(JSON.parse(request.postData()));
  });
  return asked;
}

describe('page numbers screen', () => {
  test('the dragged number moves in the preview and lands in the saved file at the displayed bottom', async (t) => {
    const folder = path.join(app.server.home, 'numbers');
    await mkdir(folder);
    const turned = { width: 600, height: 800, rotate: 90 };
    const pdf = await writePdf(path.join(folder, 'report.pdf'), [LETTER, turned, LETTER]);
    const original = await readFile(pdf);
    const { page, errors } = await openOnTool(app, t, '/add-page-numbers', pdf, 'Page Numbers');
    const previews = recordPreviews(page);

    // Every page shows its number over the original, in the preview font.
    for (const n of [1, 2, 3]) assert.equal(await page.getByTestId(`page-number-${n}`).textContent(), String(n));
    const box = await page.getByTestId('original-page-1').boundingBox();
    const scale = box.width / LETTER.width;
    const band = page.getByTestId('page-number-band-1');
    assert.equal(await band.evaluate((element) => getComputedStyle(element).cursor), 'ns-resize');

    await dragNumber(page, 1, 100, LETTER.width);
    const dragged = (await readProcessingConfig(page)).pageNumberConfig;
    assert.ok(Math.abs(dragged.bottomMargin - 100) < 1.5, JSON.stringify(dragged));
    const number = await page.getByTestId('page-number-3').boundingBox();
    const third = await page.getByTestId('original-page-3').boundingBox();
    assert.ok(Math.abs(third.y + third.height - (number.y + number.height) - dragged.bottomMargin * scale) < 1.5, 'all pages follow');

    // Pulled below the page, the number stops 10 points above its bottom edge.
    await dragNumber(page, 1, -50, LETTER.width);
    assert.equal(await band.getAttribute('aria-valuenow'), '10');
    await dragNumber(page, 1, 100, LETTER.width);

    // The result previews appear in split view; moving the number again regenerates them.
    await page.getByLabel('Show:').selectOption({ label: 'Original and Result' });
    let before = null;
    for (let attempt = 0; attempt < 50 && !before; attempt += 1) before = await resultInkBottom(page, 1);
    assert.ok(Math.abs(before.fromBottom - 2 * 100) < 4, JSON.stringify(before));
    await dragNumber(page, 1, 300, LETTER.width);
    const margin = (await readProcessingConfig(page)).pageNumberConfig.bottomMargin;
    await assert.doesNotReject(async () => {
      for (let attempt = 0; attempt < 50; attempt += 1) {
        const shown = await resultInkBottom(page, 1);
        if (shown && Math.abs(shown.fromBottom - 2 * margin) < 4) return;
        await page.waitForTimeout(200);
      }
      throw new Error('the result preview did not follow the number');
    });

    // Moving the size from 12 to 14 asks once per page for 14, after the last change (a loaded
    // machine may deliver the second press after the preview's pause, which asks for 13 first).
    await page.waitForTimeout(500);
    const asked = previews.length;
    const slider = page.getByRole('slider', { name: /Font Size/ });
    await slider.focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.getByText('Font Size: 14px').waitFor();
    await page.waitForTimeout(1000);
    const sized = previews.slice(asked);
    const final = sized.filter((request) => request.pageNumberConfig.fontSize === 14);
    assert.deepEqual(final.map((request) => request.page).sort(), [1, 2, 3]);
    assert.ok(sized.every((request) => [13, 14].includes(request.pageNumberConfig.fontSize)));
    assert.ok(sized.length <= 6, `${sized.length} previews for two presses`);

    // Saved: every page carries its number at the bottom centre as displayed.
    await page.getByRole('button', { name: 'Bold' }).click();
    const target = path.join(folder, 'numbered.pdf');
    await page.getByRole('button', { name: 'Download', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await queueDialogs(app.server, { save: [target] });
    const saveDialog = page.waitForRequest((request) => request.url().endsWith('/ipc/dialog/save'));
    await dialog.getByRole('button', { name: 'Save' }).click();
    assert.equal(JSON.parse((await saveDialog).postData()).defaultPath, path.join(folder, 'numbered_report.pdf'), 'the dialog starts beside the opened file');
    await dialog.waitFor({ state: 'detached', timeout: 60_000 });

    // pdftotext gives the words as displayed and the page size unrotated.
    const pages = (await wordsByPage(target)).map(({ width, height, words }, index) =>
      index === 1 ? { width: height, height: width, words } : { width, height, words },
    );
    assert.equal(pages.length, 3);
    for (const [index, shown] of pages.entries()) {
      // The lowest word with the number (the page's own text reads "Page N" at the top).
      const word = shown.words.filter((w) => w.text === String(index + 1)).sort((a, b) => b.yMax - a.yMax)[0];
      assert.ok(word, `page ${index + 1}: ${JSON.stringify(shown.words)}`);
      assert.ok(Math.abs((word.xMin + word.xMax) / 2 - shown.width / 2) < 6, `centred on page ${index + 1}: ${JSON.stringify(word)}`);
      assert.ok(word.yMax < shown.height - margin + 4 && word.yMax > shown.height - margin - 4, `page ${index + 1}: ${JSON.stringify(word)}`);
    }
    const { stdout: fonts } = await run('pdffonts', [target]);
    assert.match(fonts, /Helvetica-Bold\s+Type 1\s+WinAnsi\s+no/);
    assert.deepEqual(await readFile(pdf), original, 'the opened file is never changed');
    assert.deepEqual(errors, []);
  });

  test('Secure Flattening numbers, then turns every page into an image', async (t) => {
    const folder = path.join(app.server.home, 'flat');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'secret.pdf'), [LETTER, LETTER]);
    const { page, errors } = await openOnTool(app, t, '/add-page-numbers', pdf, 'Page Numbers');
    const target = path.join(folder, 'flat.pdf');
    await page.getByRole('button', { name: 'Download', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel(/Secure Flattening/).check();
    await queueDialogs(app.server, { save: [target] });
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.waitFor({ state: 'detached', timeout: 60_000 });

    const { stdout: text } = await run('pdftotext', [target, '-']);
    assert.equal(text.trim(), '', 'nothing is left as text');
    const { stdout: images } = await run('pdfimages', ['-list', target]);
    assert.equal(images.trim().split('\n').length - 2, 2);
    assert.deepEqual(errors, []);
  });

  test('"Page {n} of {total}" from page 2 reads the same on the preview, in the saved file and in its labels', async (t) => {
    const folder = path.join(app.server.home, 'formatted');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'report.pdf'), Array.from({ length: 10 }, () => ({ ...LETTER, text: '' })));
    const { page, errors } = await openOnTool(app, t, '/add-page-numbers', pdf, 'Page Numbers');

    await page.getByLabel('Format').selectOption('Page {n} of {total}');
    await page.getByLabel('First page to number').fill('2');
    await page.getByLabel('Also set page labels').check();
    await page.getByTestId('page-number-2').getByText('Page 1 of 9', { exact: true }).waitFor();
    assert.equal(await page.getByTestId('page-number-1').count(), 0, 'page 1 stays unnumbered');

    const target = path.join(folder, 'numbered.pdf');
    await saveThroughDownloadDialog(app, page, target);
    const pages = await wordsByPage(target);
    const bottomText = (n) => pages[n - 1].words.filter((word) => word.yMin > pages[n - 1].height - 60).map((word) => word.text).join(' ');
    assert.deepEqual([1, 2, 4, 10].map(bottomText), ['', 'Page 1 of 9', 'Page 3 of 9', 'Page 9 of 9']);
    const { stdout } = await run('qpdf', ['--json=2', '--json-key=pagelabels', target]);
    assert.deepEqual(
      JSON.parse(stdout).pagelabels.map((range) => [range.index, range.label['/S'], range.label['/St']]),
      [[0, '/r', 1], [1, '/D', 1]],
    );
    assert.deepEqual(errors, []);
  });
});
