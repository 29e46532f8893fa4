import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { inPage } from './harness/page.mjs';
import { queueDialogs, settledHandleCounts } from './harness/server.mjs';

// The engine's job table and its comparisons empty out as the interface finishes with them.
const app = useApp();

test('jobs that finish, fail or are cancelled are released by the interface', async (t) => {
  const { page } = await app.openWithClient(t);
  const pdf = await writePdf(path.join(app.server.home, 'pages.pdf'), Array.from({ length: 60 }, () => LETTER));
  const broken = path.join(app.server.home, 'broken.pdf');
  await writeFile(broken, 'not a pdf at all');
  const outcome = await inPage(page, async (bridge, paths) => {
    const file = await bridge.files.openPath(paths.pdf);
    const flattened = await bridge.jobs.run('flatten', { fileId: file.fileId, scale: 1 });
    const unreadable = await bridge.files.openPath(paths.broken);
    const failed = await bridge.jobs.run('flatten', { fileId: unreadable.fileId }).then(() => 'finished', (error) => error.message);
    const doc = await bridge.documents.load(file.fileId);
    const controller = new AbortController();
    const cancelled = await bridge.jobs
      .run('thumbnails', { documentId: doc.documentId, width: 2400 }, {
        signal: controller.signal,
        onProgress: (value) => value > 0 && controller.abort(),
      })
      .then(() => 'finished', (error) => error.message);
    return { flattened: Boolean(flattened.fileId), failed, cancelled };
  }, { pdf, broken });
  assert.equal(outcome.error, undefined, outcome.error);
  assert.equal(outcome.value.flattened, true);
  assert.match(outcome.value.failed, /Failed to flatten PDF/);
  assert.match(outcome.value.cancelled, /cancelled/);
  const counts = await settledHandleCounts(app.server, { jobs: 0, images: 0 });
  assert.deepEqual([counts.jobs, counts.images], [0, 0], JSON.stringify(counts));
});

test('comparisons replaced while they run, and the last one, are released', async (t) => {
  const folder = path.join(app.server.home, 'versions');
  await mkdir(folder);
  const pages = (word) => Array.from({ length: 40 }, (_, index) => ({ ...LETTER, text: `Page ${index + 1} reads ${word}` }));
  const base = await writePdf(path.join(folder, 'v1.pdf'), pages('before'));
  const changed = await writePdf(path.join(folder, 'v2.pdf'), pages('after'));
  const { page, errors } = await app.open(t, '/compare');
  await queueDialogs(app.server, { open: [base] });
  await page.getByRole('region', { name: 'Original PDF', exact: true }).getByRole('button', { name: 'Upload PDF file' }).click();
  await page.getByRole('heading', { name: 'Compare PDF Content' }).waitFor();
  await queueDialogs(app.server, { open: [changed] });
  await page.getByRole('region', { name: 'Changed PDF', exact: true }).getByRole('button', { name: 'Upload PDF file' }).click();
  await page.getByRole('article', { name: 'Page 1', exact: true }).waitFor();

  // Each change of the mode drops the comparison that is running, some just as they complete.
  const byPages = page.getByRole('checkbox', { name: 'Compare by pages' });
  for (let round = 0; round < 3; round += 1) {
    await byPages.uncheck();
    await byPages.check();
  }
  await page.getByRole('article', { name: 'Page 1', exact: true }).waitFor();
  let counts = await settledHandleCounts(app.server, { jobs: 0, comparisons: 1 });
  assert.deepEqual([counts.jobs, counts.comparisons], [0, 1], JSON.stringify(counts));

  await page.getByRole('region', { name: 'Changed PDF', exact: true }).getByRole('button', { name: 'Upload New PDF' }).click();
  counts = await settledHandleCounts(app.server, { comparisons: 0 });
  assert.equal(counts.comparisons, 0, JSON.stringify(counts));
  // Cancelling a comparison that has just ended is refused (409), as it should be.
  assert.deepEqual(errors.filter((error) => !error.includes('409 (Conflict)')), []);
});
