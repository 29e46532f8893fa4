import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readdir, readFile, writeFile } from 'node:fs/promises';
import { execFile } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { promisify } from 'node:util';
import { build } from 'vite';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { uiDir } from './harness/paths.mjs';
import { queueDialogs } from './harness/server.mjs';

const app = useApp();
const run = async (tool, args) => (await promisify(execFile)(tool, args)).stdout;

// The landing content each tool route must show, as the product states it.
const LANDINGS = [
  ['/sign', 'How to Sign a PDF Document', 'Securely sign your PDF documents locally. Create a signature and place it anywhere on your document.'],
  ['/merge-documents', 'How to Merge PDF Documents', 'Combine multiple PDF files into one. Drag and drop to reorder pages and merge them instantly.'],
  ['/split', 'How to Split a PDF Document', 'Slit a PDF into two or more separate documents. Choose visual split points and organize your pages.'],
  ['/crop', 'How to Crop PDF Borders', 'Remove empty margins and whitespace from your PDF pages. Manually adjust crop areas with precision.'],
  ['/hide', 'How to Hide Sensitive Info', 'Permanently remove or hide sensitive content from your PDF. Redact text, images, or entire sections.'],
  ['/combine', 'How to Combine PDF Pages', 'Place multiple pages onto a single sheet. Create booklets, handouts, or save paper with N-up layouts.'],
  ['/reorder', 'How to Reorder PDF Pages', 'Organize your PDF pages via drag & drop. Fast, visual, and purely local processing.'],
  ['/compare', 'How to Compare PDF Documents', 'Compare two PDF versions side-by-side. Automatically highlight text differences and changes.'],
  ['/rotate', 'How to Rotate PDF Pages', 'Turn sideways scans and upside-down pages the right way up in a few clicks.'],
  ['/delete-pages', 'How to Delete PDF Pages', 'Remove blank or unwanted pages from your document. Bulk select and delete in seconds.'],
  ['/save-toner', 'How to Save Toner & Ink', 'Reduce ink usage when printing by lightening text and images. Save money and the environment.'],
  ['/add-text', 'How to Add Text to PDF', 'Overlay text anywhere on your PDF. Draw a text box, type your content, and save.'],
  ['/straighten', 'How to Straighten PDF Pages', 'Automatically fix crooked or skewed pages from scans. Align your document for better readability.'],
  ['/add-page-numbers', 'How to Add Page Numbers to PDF', 'Add professional page numbering to your document. Customize position, style, and format.'],
  ['/make-searchable', 'How to Make a Scanned PDF Searchable', 'Recognise the words of scanned pages and add them as invisible text over the page, which looks exactly as before.'],
];

describe('tool landing pages', () => {
  for (const [route, title, description] of LANDINGS) {
    test(`${route} shows its landing content around the upload area`, async (t) => {
      const { page, errors } = await app.open(t, route);
      await page.getByRole('heading', { name: title }).waitFor();
      await page.getByText(description, { exact: true }).waitFor();
      // Compare takes two documents, so its landing page has two upload areas.
      await page.getByRole('button', { name: 'Upload PDF file' }).first().waitFor();
      await page.getByRole('heading', { name: 'Common Use Cases' }).waitFor();
      assert.equal(await page.locator('section[aria-labelledby="landing-use-cases"] li').count(), 6);
      assert.equal(await page.locator('section[aria-labelledby="landing-steps"] li').count(), 3);
      assert.deepEqual(errors, []);
    });
  }
});

/** Opens Straighten's landing page and picks `pdf` through the scripted open dialog. */
async function openThroughLanding(t, pdf) {
  const { page, errors } = await app.open(t, '/straighten');
  await queueDialogs(app.server, { open: [pdf] });
  await page.getByRole('button', { name: 'Upload PDF file' }).click();
  await page.getByTestId('deskew-grid').waitFor();
  return { page, errors };
}

/** Opens the download dialog of the tool on screen. */
async function openDownloadDialog(page) {
  await page.getByRole('button', { name: 'Download', exact: true }).click();
  return page.getByRole('dialog');
}

async function filesIn(folder) {
  return (await readdir(folder)).sort();
}

describe('opening and saving a document', () => {
  test('a PDF picked on a landing page opens with its name and page count', async (t) => {
    const pdf = await writePdf(path.join(app.server.home, 'quarterly report.pdf'), [LETTER, LETTER, { width: 300, height: 200 }]);
    const { page, errors } = await openThroughLanding(t, pdf);
    // The strip builds its thumbnails once opened: one per page.
    await page.getByRole('button', { name: 'Toggle Sidebar' }).click();
    await page.getByTestId('thumbnail').nth(2).waitFor();
    assert.equal(await page.getByTestId('thumbnail').count(), 3);
    // The document keeps its name: the download is offered under it.
    const dialog = await openDownloadDialog(page);
    await queueDialogs(app.server, { save: [null] });
    const saveDialog = page.waitForRequest((request) => request.url().endsWith('/ipc/dialog/save'));
    await dialog.getByRole('button', { name: 'Save' }).click();
    assert.equal(JSON.parse((await saveDialog).postData()).defaultPath, path.join(app.server.home, 'straightened_quarterly report.pdf'));
    assert.deepEqual(errors, []);
  });

  // A picked file that cannot be opened stays on the landing page, with one message that names
  // the file and says, in the engine's words, what is wrong with it.
  const UNREADABLE = [
    ['/crop', 'empty.pdf', '', 'Could not open empty.pdf: the file is empty.'],
    ['/crop', 'notes.pdf', 'plain text, not a PDF', 'Could not open notes.pdf: the file is not a PDF.'],
    ['/straighten', 'photo.pdf', Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'), 'Could not open photo.pdf: the file is not a PDF.'],
    ['/sign', 'cut.pdf', 'truncated', 'Could not open cut.pdf: the file is damaged and cannot be repaired.'],
  ];
  for (const [route, name, content, message] of UNREADABLE) {
    test(`${name} on ${route} stays on the landing page and says what is wrong`, async (t) => {
      const file = path.join(app.server.home, name);
      if (content === 'truncated') {
        const whole = await readFile(await writePdf(path.join(app.server.home, 'whole.pdf'), [LETTER, LETTER, LETTER]));
        await writeFile(file, whole.subarray(0, Math.floor(whole.length / 3)));
      } else {
        await writeFile(file, content);
      }
      const { page } = await app.open(t, route);
      await queueDialogs(app.server, { open: [file] });
      await page.getByRole('button', { name: 'Upload PDF file' }).click();
      const alerts = page.getByRole('alert');
      await alerts.getByText(message, { exact: true }).waitFor();
      assert.equal(await alerts.count(), 1, 'said once');
      assert.equal(await page.getByTestId('pdf-viewer').count(), 0, 'no working screen opened');
    });
  }

  test('the download dialog writes nothing when the save is cancelled and saves where the dialog says', async (t) => {
    const folder = path.join(app.server.home, 'saving');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'contract.pdf'), [LETTER, LETTER]);
    const { page, errors } = await openThroughLanding(t, pdf);

    const dialog = await openDownloadDialog(page);
    await dialog.getByRole('heading', { name: 'Choose Download Option' }).waitFor();
    const save = dialog.getByRole('button', { name: 'Save' });

    await queueDialogs(app.server, { save: [null] });
    const saveDialogAnswered = page.waitForResponse((response) => response.url().endsWith('/ipc/dialog/save'));
    await save.click();
    await saveDialogAnswered;
    await dialog.locator('button:not([disabled])', { hasText: /^Save$/ }).waitFor();
    assert.ok(await dialog.getByRole('heading', { name: 'Choose Download Option' }).isVisible(), 'a cancelled save keeps the dialog open');
    assert.deepEqual(await filesIn(folder), ['contract.pdf']);

    const target = path.join(folder, 'signed copy.pdf');
    await queueDialogs(app.server, { save: [target] });
    await save.click();
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(await filesIn(folder), ['contract.pdf', 'signed copy.pdf']);
    const written = await readFile(target);
    assert.equal(written.subarray(0, 5).toString('latin1'), '%PDF-');

    // The written file is a complete document with both pages.
    assert.match(await run('pdfinfo', [target]), /Pages:\s+2\n/);
    assert.deepEqual(errors, []);
  });

  test('Secure Flattening writes every page as an image of the page, with no text left', async (t) => {
    const folder = path.join(app.server.home, 'flattening');
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'medical.pdf'));
    const { page } = await openThroughLanding(t, pdf);

    const dialog = await openDownloadDialog(page);
    await dialog.getByLabel(/Secure Flattening/).check();
    await dialog.getByLabel('Image Quality (DPI)').selectOption('4');
    const target = path.join(folder, 'flat.pdf');
    await queueDialogs(app.server, { save: [target] });
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.waitFor({ state: 'detached', timeout: 60_000 });
    assert.deepEqual(await filesIn(folder), ['flat.pdf', 'medical.pdf']);
    assert.equal((await run('pdftotext', [target, '-'])).trim(), '');
    assert.match(await run('pdfinfo', [target]), /Page size:\s+612 x 792 pts/);
  });
});

let pdfServiceBundle;

/**
 * The real `pdfService` and the bridge's file client in one classic script exposing
 * `window.velloraPdf`, so both speak for the same engine session inside the page.
 */
async function pdfServiceScript() {
  pdfServiceBundle ??= (async () => {
    const entry = path.join(await mkdtemp(path.join(tmpdir(), 'vellora-pdf-e2e-')), 'entry.ts');
    await writeFile(
      entry,
      `export { pdfService } from ${JSON.stringify(path.join(uiDir, 'render/pdfService.ts'))};\n` +
        `export * as files from ${JSON.stringify(path.join(uiDir, 'bridge/files.ts'))};\n`,
    );
    const outputs = await build({
      configFile: false,
      root: uiDir,
      logLevel: 'silent',
      build: { write: false, minify: false, lib: { entry, formats: ['iife'], name: 'velloraPdf', fileName: 'pdf' } },
    });
    return (Array.isArray(outputs) ? outputs[0] : outputs).output[0].code;
  })();
  return pdfServiceBundle;
}

/** Runs `body(velloraPdf, arg)` in a fresh page; yields `{value}` or `{error}`. */
async function withPdfService(t, body, arg) {
  const { page } = await app.open(t, '/');
  await page.addScriptTag({ content: await pdfServiceScript() });
  return page.evaluate(`(async (body, arg) => {
    try {
      return { value: await body(window.velloraPdf, arg) };
    } catch (error) {
      return { error: error.message };
    }
  })(${body.toString()}, ${JSON.stringify(arg ?? null)})`);
}

describe('pdfService against the engine', () => {
  test('loads a document and answers page counts, cached page sizes and renders by the scale rules', async (t) => {
    const pdf = await writePdf(path.join(app.server.home, 'mixed.pdf'), [
      LETTER,
      { width: 792, height: 612, rotate: 90 },
      { width: 300, height: 200 },
    ]);
    const outcome = await withPdfService(t, async ({ pdfService, files }, p) => {
      const size = (image) => [image.width, image.height];
      const failure = (call) => {
        try {
          call();
          return 'no failure';
        } catch (error) {
          return error.message;
        }
      };
      const doc = await pdfService.loadPDF(await files.openPath(p));
      const proxy = await pdfService.getPDFDocumentProxy(doc);
      const fromProxy = await pdfService.renderPageFromProxy(proxy, 1, 150);
      await proxy.release();
      const thumbnail = await pdfService.renderPageThumbnail(doc, 1);
      const png = await pdfService.canvasToPngBytes(thumbnail);
      return {
        pageCount: pdfService.getPageCount(doc),
        dimensions: [1, 2, 3].map((n) => pdfService.getPageDimensions(doc, n)),
        outside: [0, 4].map((n) => failure(() => pdfService.getPageDimensions(doc, n))),
        renders: [
          size(await pdfService.renderPage(doc, 1)),
          size(await pdfService.renderPage(doc, 1, 100, undefined, 3)),
          size(await pdfService.renderPage(doc, 1, 150)),
          size(await pdfService.renderPage(doc, 1, 5000)),
          size(await pdfService.renderPage(doc, 1, 900, 1200)),
          size(await pdfService.renderPage(doc, 2, undefined, undefined, 1)),
        ],
        thumbnail: size(thumbnail),
        fromProxy: size(fromProxy),
        pngSignature: Array.from(png.subarray(0, 4)),
        pageOutside: await pdfService.renderPage(doc, 9).then(() => 'rendered', (error) => error.message),
      };
    }, pdf);

    assert.equal(outcome.error, undefined, outcome.error);
    const { pageOutside, ...rest } = outcome.value;
    assert.deepEqual(rest, {
      pageCount: 3,
      dimensions: [
        { width: 612, height: 792, rotation: 0 },
        { width: 792, height: 612, rotation: 90 },
        { width: 300, height: 200, rotation: 0 },
      ],
      outside: [
        'Failed to get page dimensions: Invalid page number: 0. Document has 3 pages.',
        'Failed to get page dimensions: Invalid page number: 4. Document has 3 pages.',
      ],
      renders: [
        [918, 1188],
        [1836, 2376],
        [306, 396],
        [1224, 1584],
        [900, 1164],
        [612, 792],
      ],
      thumbnail: [150, 194],
      fromProxy: [150, 194],
      pngSignature: [0x89, 0x50, 0x4e, 0x47],
    });
    assert.match(pageOutside, /^Failed to render page 9: ./);
  });

  test('a file that is not a PDF fails with the load message', async (t) => {
    const fake = path.join(app.server.home, 'broken.pdf');
    await writeFile(fake, '%PDF-1.4 but nothing else');
    const outcome = await withPdfService(t, async ({ pdfService, files }, p) => pdfService.loadPDF(await files.openPath(p)), fake);
    assert.match(outcome.error, /^Failed to load PDF: ./);
  });
});
