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

/** Four pages "Page 1" to "Page 4" under a page tree that lists itself among its kids. */
function treeListingItself() {
  const objects = {
    1: '<< /Type /Catalog /Pages 2 0 R >>',
    2: '<< /Type /Pages /Kids [3 0 R 4 0 R 2 0 R 5 0 R 6 0 R] /Count 4 >>',
    9: '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  };
  for (let index = 0; index < 4; index += 1) {
    const content = `BT /F1 24 Tf 40 150 Td (Page ${index + 1}) Tj ET`;
    objects[3 + index] =
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F1 9 0 R >> >> /Contents ${13 + index} 0 R >>`;
    objects[13 + index] = `<< /Length ${content.length} >>\nstream\n${content}\nendstream`;
  }
  let out = '%PDF-1.7\n';
  const offsets = [];
  const size = 17;
  for (const [number, body] of Object.entries(objects)) {
    offsets[number] = out.length;
    out += `${number} 0 obj\n${body}\nendobj\n`;
  }
  const xref = out.length;
  out += `xref\n0 ${size}\n0000000000 65535 f \n`;
  for (let number = 1; number < size; number += 1) {
    out += offsets[number] ? `${String(offsets[number]).padStart(10, '0')} 00000 n \n` : '0000000000 65535 f \n';
  }
  out += `trailer\n<< /Size ${size} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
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

  test('a damaged file whose pages only the rasteriser finds opens with all of them', async (t) => {
    const { page, errors, area } = await openLanding(t);
    const loaded = documentLoaded(page);
    await dropFiles(page, [{ name: 'damaged.pdf', type: 'application/pdf', bytes: treeListingItself() }]);
    assert.equal((await (await loaded).json()).pageCount, 4);
    await area.waitFor({ state: 'detached' });
    await page.getByText('/ 4', { exact: true }).first().waitFor();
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
