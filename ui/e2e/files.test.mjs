import assert from 'node:assert/strict';
import { open as openFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, pdfBytes, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';

const app = useApp();

// Any tool route shows the landing page with the upload area until a document is open.
const TOOL_ROUTE = '/crop';

/** Every request the page makes, as "METHOD /path". */
function recordRequests(page) {
  const seen = [];
  page.on('request', (request) => seen.push(`${request.method()} ${new URL(request.url()).pathname}`));
  return seen;
}

async function openLanding(t) {
  const { page, errors } = await app.open(t, TOOL_ROUTE);
  const area = page.getByRole('button', { name: 'Upload PDF file' });
  await area.waitFor();
  return { page, errors, area };
}

/** Resolves with the engine's answer to parsing the opened file. */
function documentLoaded(page) {
  return page.waitForResponse((response) => new URL(response.url()).pathname === '/api/documents' && response.request().method() === 'POST');
}

/** Drops files made inside the page onto the upload area, through a real DataTransfer. */
async function dropFiles(page, files) {
  await page.evaluate((specs) => {
    const transfer = new DataTransfer();
    for (const { name, type, bytes } of specs) {
      transfer.items.add(new File([new Uint8Array(bytes)], name, { type, lastModified: 42 }));
    }
    const area = document.querySelector('[aria-label="Upload PDF file"]');
    for (const kind of ['dragenter', 'dragover', 'drop']) {
      area.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, files.map((file) => ({ ...file, bytes: [...file.bytes] })));
}

describe('opening files on the upload area', () => {
  test('a path answered by the open dialog is read by the engine and opened', async (t) => {
    const pdf = await writePdf(path.join(app.server.home, 'annual report.pdf'), [LETTER, LETTER]);
    const { page, errors, area } = await openLanding(t);
    const requests = recordRequests(page);

    await queueDialogs(app.server, { open: [pdf] });
    const opened = page.waitForResponse((response) => new URL(response.url()).pathname === '/api/files/open');
    const loaded = documentLoaded(page);
    await area.click();

    const record = await (await opened).json();
    assert.equal(record.size, (await stat(pdf)).size);
    assert.equal((await (await loaded).json()).pageCount, 2);
    await area.waitFor({ state: 'detached' });
    // The host read the file; its bytes never came to the page.
    assert.ok(!requests.some((line) => line.startsWith('GET /api/files/') || line.endsWith('/ipc/fs/read_file')), requests.join('\n'));
    assert.deepEqual(errors, []);
  });

  test('a cancelled open dialog leaves the landing page as it was', async (t) => {
    const { page, area } = await openLanding(t);
    await queueDialogs(app.server, { open: [null] });
    const answered = page.waitForResponse((response) => response.url().endsWith('/ipc/dialog/open'));
    await area.click();
    await answered;
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.ok(await area.isVisible());
  });

  test('a file one byte over 50 MB is refused with its size', async (t) => {
    const big = path.join(app.server.home, 'scan.pdf');
    const handle = await openFile(big, 'w');
    await handle.truncate(52428801);
    await handle.close();
    const { page, area } = await openLanding(t);

    await queueDialogs(app.server, { open: [big] });
    await area.click();
    const alert = page.getByRole('alert').filter({ hasText: 'Upload Error' });
    await alert.getByText('File size must be less than 50MB. Your file is 50.0MB.', { exact: true }).waitFor();
    assert.ok(await area.isVisible(), 'the landing page stays');
  });

  test('a dropped file that is not a PDF is refused, and the next drop clears the message', async (t) => {
    const { page, errors, area } = await openLanding(t);
    const requests = recordRequests(page);
    await dropFiles(page, [{ name: 'notes.txt', type: 'text/plain', bytes: Buffer.from('just words') }]);
    const alert = page.getByRole('alert').filter({ hasText: 'Upload Error' });
    await alert.getByText('Please select a valid PDF file. Only PDF files are supported.', { exact: true }).waitFor();
    assert.ok(!requests.includes('POST /api/files'), 'a refused file is not uploaded');

    const loaded = documentLoaded(page);
    await dropFiles(page, [{ name: 'letter.pdf', type: 'application/pdf', bytes: pdfBytes([LETTER]) }]);
    assert.equal((await (await loaded).json()).pageCount, 1);
    await area.waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
  });

  test('a PDF dropped together with an image opens the PDF, uploaded as raw bytes', async (t) => {
    const { page, errors, area } = await openLanding(t);
    const bytes = pdfBytes([LETTER, LETTER, LETTER]);
    const uploaded = page.waitForResponse(
      (response) => new URL(response.url()).pathname === '/api/files' && response.request().method() === 'POST',
    );
    const loaded = documentLoaded(page);

    await dropFiles(page, [
      { name: 'photo.png', type: 'image/png', bytes: Buffer.from([137, 80, 78, 71]) },
      { name: 'three pages.pdf', type: 'application/pdf', bytes },
    ]);

    const upload = await uploaded;
    assert.equal(upload.status(), 200);
    const record = await upload.json();
    assert.equal(record.name, 'three pages.pdf');
    assert.equal(record.size, bytes.length);
    assert.equal((await (await loaded).json()).pageCount, 3);
    await area.waitFor({ state: 'detached' });
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.deepEqual(errors, []);
  });
});
