// Every tool screen with a document open, for the checks that walk all of them (accessibility,
// window sizes): how to open its documents through the scripted open dialog and when it is ready.
import path from 'node:path';
import { mkdir } from 'node:fs/promises';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';

/** The tool screens that open documents, in the order of the home page. */
export const TOOL_ROUTES = [
  '/sign',
  '/merge-documents',
  '/split',
  '/crop',
  '/hide',
  '/combine',
  '/reorder',
  '/compare',
  '/delete-pages',
  '/save-toner',
  '/add-text',
  '/straighten',
  '/add-page-numbers',
  '/rotate',
  '/make-searchable',
];

/** Two small documents ("a.pdf" with three pages, "b.pdf" with two) in a folder of their own. */
export async function writeScreenDocuments(server, name) {
  const folder = path.join(server.home, name);
  await mkdir(folder, { recursive: true });
  const pages = (label, count) => Array.from({ length: count }, (_, i) => ({ ...LETTER, text: `${label} page ${i + 1}` }));
  return {
    folder,
    a: await writePdf(path.join(folder, 'a.pdf'), pages('First', 3)),
    b: await writePdf(path.join(folder, 'b.pdf'), pages('Second', 2)),
  };
}

async function pick(server, scope, answer) {
  await queueDialogs(server, { open: [answer] });
  await scope.getByRole('button', { name: 'Upload PDF file' }).click();
}

/** Opens the documents on `route`'s screen and waits until the screen shows them. */
export async function openDocumentsOn(server, page, route, documents) {
  if (route === '/compare') {
    await pick(server, page.getByRole('region', { name: 'Original PDF', exact: true }), documents.a);
    await page.getByRole('heading', { name: 'Compare PDF Content' }).waitFor();
    await pick(server, page.getByRole('region', { name: 'Changed PDF', exact: true }), documents.b);
    await page.getByTestId('preview-page-compare').first().waitFor();
    return;
  }
  await pick(server, page, route === '/merge-documents' ? [documents.a, documents.b] : documents.a);
  await page.getByTestId('pdf-viewer').waitFor();
  await page.getByRole('region', { name: 'Pages', exact: true }).locator('canvas, img').first().waitFor();
}
