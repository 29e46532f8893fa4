import assert from 'node:assert/strict';
import { mkdir, stat } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';
import { openOnTool, saveThroughDownloadDialog } from './crop-sign-support.mjs';

const app = useApp();
const pages = (count) => Array.from({ length: count }, () => LETTER);

// Each kind of save: a document through the download dialog, Split's archive, a batch archive.
const SAVES = [
  {
    kind: 'a document',
    route: '/reorder',
    panel: 'Reorder Pages',
    target: 'reordered.pdf',
    save: (page, target) => saveThroughDownloadDialog(app, page, target),
  },
  {
    kind: 'a split archive',
    route: '/split',
    panel: 'Split PDF',
    target: 'parts.zip',
    async save(page, target) {
      await page.getByTestId('split-page-2').click();
      await queueDialogs(app.server, { save: [target] });
      await page.getByRole('button', { name: 'Download', exact: true }).click();
    },
  },
  {
    kind: 'a batch archive',
    route: '/crop',
    panel: 'Crop PDF',
    target: 'batch.zip',
    async save(page, target, folder) {
      const picked = [await writePdf(path.join(folder, 'one.pdf'), pages(1)), await writePdf(path.join(folder, 'two.pdf'), pages(1))];
      await queueDialogs(app.server, { open: [picked], save: [target] });
      await page.getByRole('button', { name: 'Batch Apply' }).click();
      const dialog = page.getByRole('dialog');
      await dialog.getByText('Batch processing complete!').waitFor({ timeout: 60_000 });
      await dialog.getByRole('button', { name: 'Close', exact: true }).first().click();
    },
  },
];

describe('the confirmation after a save', () => {
  for (const { kind, route, panel, target: name, save } of SAVES) {
    test(`names the file and its folder after ${kind}`, async (t) => {
      const folder = path.join(app.server.home, `saved${route.replace('/', '-')}`);
      await mkdir(folder);
      const pdf = await writePdf(path.join(folder, 'input.pdf'), pages(3));
      const { page, errors } = await openOnTool(app, t, route, pdf, panel);
      const target = path.join(folder, name);
      await save(page, target, folder);

      const confirmation = page.getByRole('status', { name: 'Saved' });
      await confirmation.waitFor({ timeout: 60_000 });
      assert.equal(await confirmation.innerText().then((text) => text.replace(/\s+/g, ' ').trim()), `${name} saved in ${folder}`);
      assert.ok((await stat(target)).size > 0, 'the named file is there');
      // The browser door has no system opener: it names the file and offers nothing to open.
      assert.equal(await confirmation.getByRole('button', { name: 'Show in Folder' }).count(), 0);
      await confirmation.getByRole('button', { name: 'Dismiss' }).click();
      await confirmation.waitFor({ state: 'detached' });
      assert.deepEqual(errors, []);
    });
  }
});
