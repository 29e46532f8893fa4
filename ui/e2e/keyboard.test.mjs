import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readdir } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { promisify } from 'node:util';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';
import { pageBoxes } from './crop-sign-support.mjs';

const run = promisify(execFile);
const app = useApp();
const TAB_LIMIT = 200;

/** Presses Tab until `target` has the focus, as a keyboard user would walk the page. */
async function tabTo(page, target) {
  for (let presses = 0; presses < TAB_LIMIT; presses++) {
    await page.keyboard.press('Tab');
    if (await target.evaluate((element) => element === document.activeElement).catch(() => false)) return;
  }
  assert.fail(`${target} was not reached with ${TAB_LIMIT} presses of Tab`);
}

async function pageTexts(file) {
  const { stdout } = await run('pdftotext', [file, '-']);
  return stdout.split('\f').slice(0, -1).map((text) => text.trim());
}

const button = (page, name) => page.getByRole('button', { name, exact: true });

/** Opens the screen's documents from its drop area with Tab and Enter. */
async function openByKeyboard(page, files) {
  await queueDialogs(app.server, { open: [files.length === 1 ? files[0] : files] });
  await tabTo(page, button(page, 'Upload PDF file'));
  await page.keyboard.press('Enter');
  await page.getByTestId('pdf-viewer').waitFor();
}

/** "Download", then the dialog's "Save" (or a save straight away, for tools without the dialog). */
async function saveByKeyboard(page, target, { dialog = true } = {}) {
  await queueDialogs(app.server, { save: [target] });
  await tabTo(page, button(page, 'Download'));
  await page.keyboard.press('Enter');
  if (dialog) {
    const options = page.getByRole('dialog');
    await tabTo(page, options.getByRole('button', { name: 'Save', exact: true }));
    await page.keyboard.press('Enter');
    await options.waitFor({ state: 'detached', timeout: 60_000 });
  }
}

const pages = (label, count) => Array.from({ length: count }, (_, i) => ({ ...LETTER, text: `${label}${i + 1}` }));

// Each tool's main path with the keyboard alone: the documents it opens, the keys between opening
// and saving, and what the saved file must hold.
const MAIN_PATHS = [
  {
    route: '/crop',
    documents: { 'page.pdf': pages('C', 1) },
    async keys(page) {
      await tabTo(page, page.getByRole('separator', { name: 'Left margin adjustment' }));
      for (const shift of [true, true, true, false]) await page.keyboard.press(shift ? 'Shift+ArrowRight' : 'ArrowRight');
    },
    async check(target) {
      const [{ cropBox }] = await pageBoxes(target);
      // Left margin 20 + 3 x 10 + 1 points; the other margins stay at 20.
      assert.deepEqual(cropBox.map(Math.round), [51, 20, 592, 772]);
    },
  },
  {
    route: '/merge-documents',
    documents: { 'A.pdf': pages('A', 2), 'B.pdf': pages('B', 1) },
    async keys(page) {
      await tabTo(page, button(page, 'Move B.pdf'));
      await page.keyboard.press('Space');
      await page.waitForTimeout(200);
      await page.keyboard.press('ArrowUp');
      await page.waitForTimeout(200);
      await page.keyboard.press('Space');
      await page.getByText('B.pdf dropped at position 1 of 2.').waitFor({ state: 'attached' });
    },
    check: async (target) => assert.deepEqual(await pageTexts(target), ['B1', 'A1', 'A2']),
  },
  {
    route: '/delete-pages',
    documents: { 'long.pdf': pages('D', 3) },
    async keys(page) {
      await tabTo(page, button(page, 'Page 2 active'));
      await page.keyboard.press('Space');
      await button(page, 'Page 2 marked for deletion').waitFor();
    },
    check: async (target) => assert.deepEqual(await pageTexts(target), ['D1', 'D3']),
  },
  {
    route: '/reorder',
    documents: { 'order.pdf': pages('R', 3) },
    async keys(page) {
      await tabTo(page, page.getByTestId('position-caption').first().locator('..').getByRole('button', { name: 'Move Down' }));
      await page.keyboard.press('Enter');
    },
    check: async (target) => assert.deepEqual(await pageTexts(target), ['R2', 'R1', 'R3']),
  },
  {
    route: '/split',
    documents: { 'parts.pdf': pages('S', 3) },
    saveDialog: false,
    target: 'parts.zip',
    async keys(page) {
      await tabTo(page, button(page, 'Split before page 3'));
      await page.keyboard.press('Enter');
      await page.getByRole('button', { name: 'Split before page 3', pressed: true }).waitFor();
    },
    async check(target, folder) {
      const unpacked = await mkdtemp(path.join(folder, 'unpacked-'));
      await run('unzip', ['-q', target, '-d', unpacked]);
      const parts = (await readdir(unpacked)).sort();
      assert.equal(parts.length, 2, parts.join(', '));
      assert.deepEqual(await pageTexts(path.join(unpacked, parts[0])), ['S1', 'S2']);
      assert.deepEqual(await pageTexts(path.join(unpacked, parts[1])), ['S3']);
    },
  },
];

describe('the keyboard alone', () => {
  for (const tool of MAIN_PATHS) {
    test(`takes ${tool.route} from opening to the saved file`, async (t) => {
      const folder = path.join(app.server.home, `keys${tool.route.replace('/', '-')}`);
      await mkdir(folder);
      const files = await Promise.all(
        Object.entries(tool.documents).map(([name, content]) => writePdf(path.join(folder, name), content)),
      );
      const { page, errors } = await app.open(t, tool.route);
      await page.setViewportSize({ width: 1280, height: 800 });
      await openByKeyboard(page, files);
      await tool.keys(page);
      const target = path.join(folder, tool.target ?? 'saved.pdf');
      await saveByKeyboard(page, target, { dialog: tool.saveDialog !== false });
      await waitForFile(target);
      await tool.check(target, folder);
      assert.deepEqual(errors, []);
    });
  }
});

async function waitForFile(file) {
  const deadline = Date.now() + 30_000;
  while (Date.now() < deadline) {
    const names = await readdir(path.dirname(file));
    if (names.includes(path.basename(file))) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`${file} was not saved`);
}
