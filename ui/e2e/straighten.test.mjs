import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { cliPath } from './harness/server.mjs';
import { openOnTool, saveThroughDownloadDialog } from './crop-sign-support.mjs';

const run = promisify(execFile);
const app = useApp();

/** Lines of "words" (black bars) about the page's centre, turned counter-clockwise by `degrees`. */
function tiltedLines(degrees) {
  const radians = (degrees * Math.PI) / 180;
  const [c, s] = [Math.cos(radians), Math.sin(radians)];
  let content = `q ${c} ${s} ${-s} ${c} 306 396 cm 0 g\n`;
  let seed = 11;
  for (let line = 0; line < 24; line += 1) {
    for (let x = -220; x < 200; ) {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      const width = 12 + (seed % 40);
      content += `${x} ${230 - line * 20} ${width} 9 re f\n`;
      x += width + 6;
    }
  }
  return `${content}Q`;
}

/** A scanned page: the tilted lines flattened into one image by the engine. */
async function skewedScan(folder, degrees) {
  const drawn = await writePdf(path.join(folder, 'drawn.pdf'), [{ ...LETTER, text: '', content: tiltedLines(degrees) }]);
  const scan = path.join(folder, 'scan.pdf');
  await run(cliPath(), ['flatten', drawn, '--dpi', '4', '-o', scan]);
  return scan;
}

async function detectedAngles(file) {
  const { stdout } = await run(cliPath(), ['deskew', file, '--detect']);
  return JSON.parse(stdout).angles;
}

describe('straighten screen', () => {
  test('a skewed scan is detected, adjusted and saved straightened', async (t) => {
    const folder = path.join(app.server.home, 'straighten');
    await mkdir(folder);
    const scan = await skewedScan(folder, 2.3);
    const original = await readFile(scan);
    const { page, errors } = await openOnTool(app, t, '/straighten', scan, 'Straighten PDF');

    // Nothing is detected on opening: the page is level, with its grid and an offer to detect.
    const badge = page.getByTestId('deskew-angle-badge');
    assert.equal(await badge.textContent(), '0.00°');
    assert.match(await badge.getAttribute('class'), /bg-blue-600/);
    await page.getByTestId('deskew-grid').waitFor();
    assert.equal(await page.getByTestId('deskew-axis').count(), 0);

    await page.getByRole('button', { name: 'Auto-Detect', exact: true }).click();
    await page.getByText(/^\+2\.\d\d°$/).waitFor({ timeout: 30_000 });
    assert.match(await badge.getAttribute('class'), /bg-green-700/);
    await page.getByTestId('deskew-axis').waitFor();
    const detected = Number(await page.getByTestId('deskew-page-1').getAttribute('data-angle'));
    assert.ok(Math.abs(detected - 2.3) < 0.05, `detected ${detected}`);
    assert.equal(await badge.textContent(), `+${detected.toFixed(2)}°`, 'the badge is as precise as the angle saved');
    assert.equal(await page.getByRole('button', { name: 'Auto-Detect', exact: true }).count(), 0, 'a detected page offers nothing more');
    const turn = await page.getByTestId('deskew-page-turn-1').evaluate((element) => getComputedStyle(element).transition);
    assert.match(turn, /transform 0\.1s linear/);

    // One step further: the page may be aligned back to what was detected.
    await page.getByRole('button', { name: 'Increase 0.1°' }).click();
    assert.equal(await page.getByTestId('deskew-angle-value').textContent(), `${(detected + 0.1).toFixed(2)}°`);
    await page.getByRole('button', { name: 'Align to detected angle' }).waitFor();
    const turned = await page.getByTestId('deskew-page-turn-1').evaluate((element) => element.style.transform);
    assert.match(turned, /^rotate\(2\.\d+deg\)$/);

    const target = path.join(folder, 'straight.pdf');
    const saveDialog = page.waitForRequest((request) => request.url().endsWith('/ipc/dialog/save'));
    await saveThroughDownloadDialog(app, page, target);
    assert.equal(JSON.parse((await saveDialog).postData()).defaultPath, path.join(folder, 'straightened_scan.pdf'));

    // Turned by 0.1 degrees more than the tilt: the saved page now leans 0.1 degrees the other way.
    const [left] = await detectedAngles(target);
    assert.ok(Math.abs(left + 0.1) <= 0.05, `saved page still needs ${left}`);
    const { stdout: info } = await run(cliPath(), ['info', target]);
    assert.deepEqual(JSON.parse(info).pages, [{ width: 612, height: 792, rotation: 0 }]);
    assert.deepEqual(await readFile(scan), original, 'the opened file is never changed');
    assert.deepEqual(errors, []);
  });

  test('Auto-Detect All Pages measures every page; Reset and the slider set the current one', async (t) => {
    const folder = path.join(app.server.home, 'all');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'lines.pdf'), [
      { ...LETTER, text: '', content: tiltedLines(-1.5) },
      { ...LETTER, text: '', content: tiltedLines(0) },
    ]);
    const { page, errors } = await openOnTool(app, t, '/straighten', pdf, 'Straighten PDF');
    await page.getByRole('button', { name: 'Auto-Detect All Pages' }).click();
    await page.getByRole('button', { name: 'Auto-Detect All Pages' }).waitFor({ timeout: 30_000 });
    const detected = Number(await page.getByTestId('deskew-page-1').getAttribute('data-angle'));
    assert.ok(Math.abs(detected + 1.5) < 0.05, `detected ${detected}`);
    assert.equal(await page.getByTestId('deskew-angle-badge').textContent(), `${detected.toFixed(2)}°`);
    assert.equal(await page.getByTestId('deskew-page-2').getAttribute('data-angle'), '0');

    await page.getByRole('button', { name: 'Reset to 0°' }).click();
    assert.equal(await page.getByTestId('deskew-angle-value').textContent(), '0.00°');
    await page.getByRole('button', { name: 'Align to detected angle' }).click();
    assert.equal(await page.getByTestId('deskew-angle-badge').textContent(), `${detected.toFixed(2)}°`);

    // The buttons go beyond the slider's range; the slider rests at its end.
    const slider = page.getByRole('slider', { name: 'Correction angle' });
    await slider.fill('-20');
    await page.getByRole('button', { name: 'Decrease 0.1°' }).click();
    assert.equal(await page.getByTestId('deskew-angle-value').textContent(), '-20.10°');
    assert.equal(await slider.inputValue(), '-20');
    assert.deepEqual(errors, []);
  });
});
