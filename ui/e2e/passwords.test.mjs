import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { promisify } from 'node:util';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';
import { loadProcessingConfig, pageBoxes, readProcessingConfig } from './crop-sign-support.mjs';

const run = promisify(execFile);
const app = useApp();

const PROMPT = 'This PDF is protected. Enter its password to open it';
const PASSWORD = 'open sesame';

/** A two-page file that opens only with PASSWORD, encrypted by qpdf (AES-256). */
async function protectedPdf(folder) {
  const plain = await writePdf(path.join(folder, 'plain.pdf'), [LETTER, LETTER]);
  const locked = path.join(folder, 'locked.pdf');
  await run('qpdf', ['--encrypt', PASSWORD, 'owner secret', '256', '--', plain, locked]);
  return locked;
}

async function pick(page, pdf) {
  await queueDialogs(app.server, { open: [pdf] });
  await page.getByRole('button', { name: 'Upload PDF file' }).click();
}

describe('password-protected files', () => {
  test('open through the password dialog, crop and save without a password', async (t) => {
    const folder = path.join(app.server.home, 'protected');
    await mkdir(folder);
    const locked = await protectedPdf(folder);
    const original = await readFile(locked);
    const { page, errors } = await app.open(t, '/crop');

    // Cancelling leaves the screen as it was, with no error.
    await pick(page, locked);
    const dialog = page.getByRole('dialog');
    await dialog.getByText(PROMPT).waitFor();
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Upload PDF file' }).waitFor();
    assert.equal(await page.getByText(/Failed to load PDF|Could not open|encrypted|protected by a password/).count(), 0);
    assert.equal(await page.getByRole('alert').count(), 0);

    // A wrong password asks again; the right one opens the document.
    await pick(page, locked);
    await dialog.getByText(PROMPT).waitFor();
    await dialog.getByLabel('Password').fill('guess');
    await dialog.getByRole('button', { name: 'Open' }).click();
    await dialog.getByText('That password does not open this PDF. Try again.').waitFor();
    await dialog.getByLabel('Password').fill(PASSWORD);
    await dialog.getByRole('button', { name: 'Open' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByText('Crop PDF', { exact: true }).first().waitFor();

    const margins = { left: 36, top: 72, right: 36, bottom: 72 };
    await loadProcessingConfig(page, { ...(await readProcessingConfig(page)), cropBaseBounds: margins });

    await page.getByRole('button', { name: 'Download', exact: true }).click();
    const download = page.getByRole('dialog');
    await download.getByText(/The saved file is not protected: it opens without a password/).waitFor();
    const target = path.join(folder, 'cropped.pdf');
    await queueDialogs(app.server, { save: [target] });
    await download.getByRole('button', { name: 'Save' }).click();
    await download.waitFor({ state: 'detached', timeout: 60_000 });

    const { stdout } = await run('qpdf', ['--show-encryption', target]);
    assert.match(stdout, /File is not encrypted/);
    const boxes = await pageBoxes(target);
    assert.equal(boxes.length, 2);
    for (const { cropBox } of boxes) assert.ok(cropBox, 'every page is cropped');
    assert.deepEqual(await readFile(locked), original, 'the protected file is never changed');
    // The engine's answers that the password is missing or wrong are the only failed requests.
    assert.deepEqual(errors.filter((error) => !error.includes('status of 422')), []);
  });

  test('a wrong password, then cancelling, opens nothing and shows no error', async (t) => {
    const folder = path.join(app.server.home, 'protected-cancel');
    await mkdir(folder);
    const locked = await protectedPdf(folder);
    const { page } = await app.open(t, '/delete-pages');
    await pick(page, locked);
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Password').fill('guess');
    await dialog.getByRole('button', { name: 'Open' }).click();
    await dialog.getByText('That password does not open this PDF. Try again.').waitFor();
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Upload PDF file' }).waitFor();
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.equal(await page.getByText(/Application Error|Upload Error/).count(), 0);
  });
});
