import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { inPage } from './harness/page.mjs';

const app = useApp();

test('the thumbnails job renders every page, reports progress and hands out image handles', async (t) => {
  // The console will show the deliberate 404 of the released image, so errors are not checked.
  const { page } = await app.openWithClient(t);
  const pdf = await writePdf(path.join(app.server.home, 'three.pdf'), [
    LETTER,
    { width: 300, height: 200 },
    { ...LETTER, rotate: 90 },
  ]);
  const outcome = await inPage(page, async (bridge, p) => {
    const file = await bridge.files.openPath(p);
    const doc = await bridge.documents.load(file.fileId);
    const progress = [];
    const images = await bridge.renderThumbnails(doc, { onProgress: (value) => progress.push(value) });
    const fetched = [];
    for (const image of images.sort((a, b) => a.page - b.page)) {
      const rendered = await bridge.fetchImage(image.imageId);
      const bitmap = await createImageBitmap(rendered.blob);
      fetched.push([image.page, image.width, image.height, bitmap.width, bitmap.height]);
    }
    await bridge.releaseImage(images[0].imageId);
    const afterRelease = await bridge.fetchImage(images[0].imageId).then(() => 'still there', (error) => error.status);
    return { fetched, progress, afterRelease };
  }, pdf);

  assert.equal(outcome.error, undefined, outcome.error);
  const { fetched, progress, afterRelease } = outcome.value;
  assert.deepEqual(fetched, [
    [1, 150, 194, 150, 194],
    [2, 150, 100, 150, 100],
    [3, 150, 115, 150, 115],
  ]);
  assert.equal(progress.at(-1), 100);
  assert.deepEqual(progress, [...progress].sort((a, b) => a - b), 'progress never goes back');
  assert.equal(afterRelease, 404);
});

test('aborting a running job cancels it in the engine', async (t) => {
  const { page } = await app.openWithClient(t);
  const pdf = await writePdf(path.join(app.server.home, 'long.pdf'), Array.from({ length: 120 }, () => LETTER));
  const outcome = await inPage(page, async (bridge, p) => {
    const file = await bridge.files.openPath(p);
    const doc = await bridge.documents.load(file.fileId);
    const jobId = await bridge.jobs.start('thumbnails', { documentId: doc.documentId, width: 2400 });
    const controller = new AbortController();
    const waited = await bridge.jobs
      .wait(jobId, {
        signal: controller.signal,
        onProgress: (value) => {
          if (value > 0) controller.abort();
        },
      })
      .then(() => 'finished', (error) => error.message);
    let status = await bridge.jobs.poll(jobId);
    while (status.state === 'running') status = await bridge.jobs.poll(jobId, 5000);
    return { waited, state: status.state };
  }, pdf);
  assert.equal(outcome.error, undefined, outcome.error);
  assert.match(outcome.value.waited, /cancelled/);
  assert.equal(outcome.value.state, 'cancelled');
});
