import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { launchFiles } from './harness/server.mjs';

// Documents named on the command line (`vellora FILE.pdf`, a file manager's "Open with"), at the
// program's start or handed over by a later start, through the headless door's stand-in for
// the single-instance hand-over.
const app = useApp();

async function folder(name) {
  const dir = path.join(app.server.home, name);
  await mkdir(dir, { recursive: true });
  return dir;
}

const openedName = (page) => page.getByRole('region', { name: 'Opened document' }).getByTestId('opened-document-name');

describe('documents named on the command line', () => {
  test('a document named at start is open on the home screen, and a tool picked goes straight to work on it', async (t) => {
    const dir = await folder('start');
    await writePdf(path.join(dir, 'quarterly report.pdf'), [LETTER, LETTER, LETTER]);
    await launchFiles(app.server, ['quarterly report.pdf'], dir);

    const { page, errors } = await app.open(t, '/');
    await openedName(page).filter({ hasText: 'quarterly report.pdf' }).waitFor();
    await page.getByText('3 pages. Choose a tool to work on it.').waitFor();

    await page.getByTestId('tool-grid').getByRole('link', { name: /Crop/ }).click();
    await page.getByTestId('crop-page-1').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Upload PDF file' }).count(), 0, 'no landing page');
    assert.deepEqual(errors, []);
  });

  test('a later start brings its document into the running window, on the home screen', async (t) => {
    const dir = await folder('later');
    const first = await writePdf(path.join(dir, 'first.pdf'), [LETTER]);
    await writePdf(path.join(dir, 'second.pdf'), [LETTER, LETTER]);
    await launchFiles(app.server, [first], '/');
    const { page, errors } = await app.open(t, '/');
    await openedName(page).filter({ hasText: 'first.pdf' }).waitFor();

    // Working in a tool, then another start names another file (relative to where it started).
    await page.getByTestId('tool-grid').getByRole('link', { name: /Crop/ }).click();
    await page.getByTestId('crop-page-1').waitFor();
    await launchFiles(app.server, ['--some-option', `file://${encodeURI(path.join(dir, 'second.pdf'))}`], dir);
    await openedName(page).filter({ hasText: 'second.pdf' }).waitFor();
    assert.equal(new URL(page.url()).pathname, '/');
    await page.getByText('2 pages. Choose a tool to work on it.').waitFor();
    assert.deepEqual(errors, []);
  });

  // What a file manager may hand over: the content decides, with the messages a wrong pick in
  // the open dialog gets.
  const CASES = [
    ['notes.txt', 'plain text', 'Please select a valid PDF file. Only PDF files are supported.'],
    ['broken.pdf', 'plain text', 'Could not open broken.pdf: the file is not a PDF.'],
    ['missing.pdf', null, 'Failed to load the selected PDF file. Please try again.'],
  ];
  for (const [name, content, message] of CASES) {
    test(`${name} is refused with "${message}", and the open document stays`, async (t) => {
      const dir = await folder(`refused-${name}`);
      await writePdf(path.join(dir, 'kept.pdf'), [LETTER]);
      if (content !== null) await writeFile(path.join(dir, name), content);
      await launchFiles(app.server, ['kept.pdf'], dir);
      const { page } = await app.open(t, '/');
      await openedName(page).filter({ hasText: 'kept.pdf' }).waitFor();

      await launchFiles(app.server, [name], dir);
      const alert = page.getByRole('alert');
      await alert.getByText(message, { exact: true }).waitFor();
      assert.equal(await openedName(page).textContent(), 'kept.pdf');
      await alert.getByRole('button', { name: 'Dismiss' }).click();
      await alert.waitFor({ state: 'detached' });
      assert.equal(await openedName(page).textContent(), 'kept.pdf');
    });
  }

  test('a PDF whose name lacks ".pdf" opens by its content', async (t) => {
    const dir = await folder('unnamed');
    await writePdf(path.join(dir, 'scan-0042'), [LETTER]);
    await launchFiles(app.server, ['scan-0042'], dir);
    const { page, errors } = await app.open(t, '/');
    await openedName(page).filter({ hasText: 'scan-0042' }).waitFor();
    assert.deepEqual(errors, []);
  });
});
