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

/** Lines of 20-point prose: large enough that a page image at 288 dpi reads back word for word. */
function prose(lines) {
  let content = 'BT /F1 20 Tf 72 640 Td 28 TL\n';
  for (const line of lines) content += `(${line}) Tj T*\n`;
  return `${content}ET`;
}

const LINES = ['The harbour master counted seven', 'fishing boats before the storm', 'and wrote the figure in his ledger'];

/** A scanned page: a page of text flattened into one image by the engine, so it has no text. */
async function scannedDocument(folder) {
  const drawn = await writePdf(path.join(folder, 'drawn.pdf'), [{ ...LETTER, text: 'Harbour report', content: prose(LINES) }]);
  const scan = path.join(folder, 'scan.pdf');
  await run(cliPath(), ['flatten', drawn, '--dpi', '4', '-o', scan]);
  return scan;
}

async function textOf(file) {
  const { stdout } = await run('pdftotext', [file, '-']);
  return stdout;
}

describe('make searchable screen', () => {
  test('a scan is marked, made searchable and its saved text found', async (t) => {
    const folder = path.join(app.server.home, 'searchable');
    await mkdir(folder);
    const scan = await scannedDocument(folder);
    const original = await readFile(scan);
    assert.equal((await textOf(scan)).trim(), '', 'the scan has no text of its own');

    const { page, errors } = await openOnTool(app, t, '/make-searchable', scan, 'Make Searchable');
    const first = page.getByTestId('ocr-page-1');
    await page.waitForFunction(() => document.querySelector('[data-testid="ocr-page-1"]')?.dataset.mark === 'scanned', null, {
      timeout: 30_000,
    });
    await first.getByText('scanned', { exact: true }).waitFor();
    assert.equal(await page.getByTestId('ocr-pages-to-read').textContent(), '1 of 1 pages will be read');
    assert.equal(await page.getByLabel('Turn pages upright').isChecked(), true);
    assert.equal(await page.getByLabel('Redo pages that already have text').isChecked(), false);
    assert.equal(await page.getByLabel('Language').inputValue(), 'eng');

    const target = path.join(folder, 'searchable.pdf');
    await saveThroughDownloadDialog(app, page, target);
    const text = await textOf(target);
    for (const word of ['harbour', 'storm', 'ledger', 'Harbour']) assert.match(text, new RegExp(`\\b${word}\\b`), text);
    assert.deepEqual(await readFile(scan), original, 'the opened file is unchanged');
    assert.deepEqual(errors, []);
  });
});
