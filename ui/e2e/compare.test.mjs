import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';

const app = useApp();

/** Picks `pdf` through the scripted open dialog from the drop area inside `region`. */
async function pickInto(region, pdf) {
  await queueDialogs(app.server, { open: [pdf] });
  await region.getByRole('button', { name: 'Upload PDF file' }).click();
}

/** Two versions of a three-page document whose second page had one word changed. */
async function twoVersions(name) {
  const folder = path.join(app.server.home, name);
  await mkdir(folder);
  const texts = (word) => ['Introduction to the report', `The quick ${word} fox jumps`, 'Closing remarks here'];
  const page = (text) => ({ ...LETTER, text });
  const base = await writePdf(path.join(folder, 'v1.pdf'), texts('brown').map(page));
  const changed = await writePdf(path.join(folder, 'v2.pdf'), texts('red').map(page));
  return { base, changed };
}

async function openBoth(t, versions) {
  const { page, errors } = await app.open(t, '/compare');
  await pickInto(page.getByRole('region', { name: 'Original PDF', exact: true }), versions.base);
  await page.getByRole('heading', { name: 'Compare PDF Content' }).waitFor();
  await pickInto(page.getByRole('region', { name: 'Changed PDF', exact: true }), versions.changed);
  return { page, errors };
}

describe('compare screen', () => {
  test('the visual mode lists the changed page by its share of pixels and marks the word on both previews', async (t) => {
    const { page, errors } = await openBoth(t, await twoVersions('visual'));
    await page.getByRole('radio', { name: 'Visual' }).check();

    const listed = page.getByRole('list', { name: 'Pages that look different' }).getByRole('button');
    await listed.first().waitFor();
    assert.equal(await listed.count(), 1, 'only the changed page is listed');
    assert.match(await listed.first().innerText(), /Page 2\s+\d+\.\d\d% of pixels changed/);

    await listed.first().click();
    await page.locator('[data-testid="preview-page-compare"][data-page="2"]').waitFor();
    await page.locator('[data-testid="preview-page-base"][data-page="2"]').waitFor();
    const added = page.getByTestId('highlight-compare');
    const removed = page.getByTestId('highlight-base');
    await added.first().waitFor();
    assert.deepEqual(new Set(await added.evaluateAll((nodes) => nodes.map((node) => node.dataset.diffType))), new Set(['added']));
    assert.deepEqual(new Set(await removed.evaluateAll((nodes) => nodes.map((node) => node.dataset.diffType))), new Set(['removed']));
    // The marks sit on the line of the changed word, inside the displayed page.
    const pageBox = await page.getByTestId('preview-page-compare').boundingBox();
    const markBox = await added.first().boundingBox();
    assert.ok(markBox.y > pageBox.y && markBox.y + markBox.height < pageBox.y + pageBox.height / 2, 'on the upper half, where the text is');
    assert.deepEqual(errors, []);
  });

  test('two versions list the changed page, highlight its words and jump to them on both previews', async (t) => {
    const { page, errors } = await openBoth(t, await twoVersions('pages'));

    const card = page.getByRole('article', { name: 'Page 2' });
    await card.locator('[data-line-type="removed"]').waitFor();
    assert.equal(await page.getByTestId('diff-card').count(), 1, 'only the changed page is listed');
    await card.getByText('Modified').waitFor();
    await card.getByText('Similarity 67%').waitFor();
    const removed = card.locator('[data-line-type="removed"]');
    const added = card.locator('[data-line-type="added"]');
    assert.match(await removed.innerText(), /The quick brown fox jumps/);
    assert.match(await added.innerText(), /The quick red fox jumps/);

    // Both previews start on page 1, which has nothing to highlight.
    assert.equal(await page.getByTestId('preview-page-base').getAttribute('data-page'), '1');
    assert.equal(await page.getByTestId('highlight-compare').count(), 0);

    await added.getByRole('button', { name: 'Show on preview' }).click();
    await page.locator('[data-testid="preview-page-compare"][data-page="2"]').waitFor();
    await page.locator('[data-testid="preview-page-base"][data-page="2"]').waitFor();
    await page.getByTestId('flash-compare').waitFor();
    await page.getByTestId('sticky-compare').waitFor();
    const compareHighlights = page.getByTestId('highlight-compare');
    const baseHighlights = page.getByTestId('highlight-base');
    await compareHighlights.first().waitFor();
    assert.deepEqual(await compareHighlights.evaluateAll((nodes) => nodes.map((node) => [node.title, node.dataset.diffType])), [
      ['red', 'changed'],
    ]);
    assert.deepEqual(await baseHighlights.evaluateAll((nodes) => nodes.map((node) => [node.title, node.dataset.diffType])), [
      ['brown', 'changed'],
    ]);
    // The highlight sits over the word, inside the displayed page.
    const pageBox = await page.getByTestId('preview-page-compare').boundingBox();
    const wordBox = await compareHighlights.first().boundingBox();
    assert.ok(wordBox.x > pageBox.x && wordBox.x + wordBox.width < pageBox.x + pageBox.width);
    assert.ok(wordBox.y > pageBox.y && wordBox.y < pageBox.y + pageBox.height / 3, 'the text is near the top');
    // The flash goes after 3 seconds; the sticky mark stays.
    await page.getByTestId('flash-compare').waitFor({ state: 'detached', timeout: 6000 });
    assert.equal(await page.getByTestId('sticky-compare').count(), 1);
    assert.deepEqual(errors, []);
  });

  test('"Compare by pages" off gives one whole-document card', async (t) => {
    const { page, errors } = await openBoth(t, await twoVersions('whole'));
    await page.getByRole('article', { name: 'Page 2' }).waitFor();
    await page.getByRole('checkbox', { name: 'Compare by pages' }).uncheck();
    const card = page.getByRole('article', { name: 'Whole document' });
    await card.locator('[data-line-type="added"]').first().waitFor();
    await page.getByText('Whole document detail').waitFor();
    await card.getByText('All', { exact: true }).waitFor();
    assert.equal(await page.getByTestId('diff-card').count(), 1);
    assert.match(await card.locator('[data-line-type="added"]').innerText(), /The quick red fox jumps/);
    await page.getByText('3 pages vs 3 pages').waitFor();
    assert.deepEqual(errors, []);
  });

  test('a page only one version has lists its lines with "Show on preview", with and without the filter', async (t) => {
    const folder = path.join(app.server.home, 'grown');
    await mkdir(folder);
    const page = (text) => ({ ...LETTER, text });
    const shorter = await writePdf(path.join(folder, 'short.pdf'), [page('Opening page text')]);
    const longer = await writePdf(path.join(folder, 'long.pdf'), [page('Opening page text'), page('Appendix added later')]);
    for (const [versions, status, lineType, side] of [
      [{ base: shorter, changed: longer }, 'New Page', 'added', 'compare'],
      [{ base: longer, changed: shorter }, 'Missing Page', 'removed', 'base'],
    ]) {
      const { page: screen, errors } = await openBoth(t, versions);
      const card = screen.getByRole('article', { name: 'Page 2' });
      await card.getByText(status).waitFor();
      const line = card.locator(`[data-line-type="${lineType}"]`);
      await line.waitFor();
      assert.match(await line.innerText(), /Appendix added later/);
      // Everything on such a page is a change, so the filter hides nothing.
      await screen.getByRole('checkbox', { name: 'Show only changed lines' }).uncheck();
      assert.equal(await card.locator(`[data-line-type="${lineType}"]`).count(), 1);
      assert.equal(await card.getByText('No textual differences detected on this page.').count(), 0);

      await line.getByRole('button', { name: 'Show on preview' }).click();
      await screen.locator(`[data-testid="preview-page-${side}"][data-page="2"]`).waitFor();
      await screen.getByTestId(`flash-${side}`).waitFor();
      await screen.getByTestId(`sticky-${side}`).waitFor();
      assert.deepEqual(errors, []);
    }
  });

  test('a file that is not a PDF on one side is refused with the load message', async (t) => {
    const versions = await twoVersions('broken');
    const broken = path.join(path.dirname(versions.base), 'broken.pdf');
    await writeFile(broken, 'not a pdf at all');
    const { page } = await app.open(t, '/compare');
    await pickInto(page.getByRole('region', { name: 'Original PDF', exact: true }), versions.base);
    await pickInto(page.getByRole('region', { name: 'Changed PDF', exact: true }), broken);
    await page.getByText('Unable to load the new PDF. Please try another file.').waitFor();
    assert.equal(await page.getByTestId('diff-card').count(), 0);
  });
});
