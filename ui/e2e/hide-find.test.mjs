import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { queueDialogs } from './harness/server.mjs';
import { openInTool, poppler, savedOrFailed } from './area-effects-support.mjs';

const app = useApp();

// The name three times: on two lines of page 1 (baselines 600 and 560) and once on page 2.
const line = (y, text) => `BT /F1 14 Tf 72 ${y} Td (${text}) Tj ET `;
const PAGES = [
  { ...LETTER, text: 'Statement', content: line(600, 'Ada Quillfeather opened the account.') + line(560, 'Quillfeather signed the last page.') },
  { ...LETTER, text: 'Annex', content: line(600, 'Witnessed by Ada Quillfeather today.') },
];

/** Red, green and blue of the area editor over page `pageNumber` at a point (points from the top-left). */
async function editorColour(page, pageNumber, { x, y }) {
  const overlay = page.locator(`[data-testid="region-overlay"][data-page="${pageNumber}"]`).first();
  return overlay.evaluate((canvas, point) => {
    const perPoint = canvas.width / 612;
    const [r, g, b, a] = canvas.getContext('2d').getImageData(Math.round(point.x * perPoint), Math.round(point.y * perPoint), 1, 1).data;
    return { r, g, b, a };
  }, { x, y });
}

describe('Hide Content: find and mark', () => {
  test('a name typed in the search is listed and marked, a rejected match stays and the accepted ones go', async (t) => {
    const folder = path.join(app.server.home, 'hide-find');
    await mkdir(folder, { recursive: true });
    const pdf = await writePdf(path.join(folder, 'statement.pdf'), PAGES);
    const { page, errors } = await openInTool(app, t, '/hide', pdf);
    const finder = page.getByRole('region', { name: 'Find and mark' });

    // A regular expression is checked as it is typed.
    await finder.getByLabel('Regular expression', { exact: true }).check();
    await finder.getByLabel('Search text').fill('(Ada');
    await finder.getByRole('alert').filter({ hasText: 'Invalid regular expression' }).waitFor();
    assert.equal(await finder.getByRole('button', { name: 'Find' }).isDisabled(), true);

    await finder.getByLabel('Words', { exact: true }).check();
    await finder.getByLabel('Search text').fill('quillfeather');
    await finder.getByRole('button', { name: 'Find' }).click();
    await finder.getByText('3 matches').waitFor();
    const matches = finder.getByRole('listitem');
    assert.equal(await matches.count(), 3);
    assert.deepEqual(await finder.getByRole('heading', { level: 4 }).allTextContents(), ['Page 1', 'Page 2']);
    assert.match(await matches.nth(1).textContent(), /Quillfeather signed the last page/);

    // Proposed on the page: amber over the second line's name (baseline 232 points from the top).
    const marked = await editorColour(page, 1, { x: 80, y: 226 });
    assert.ok(marked.a > 0 && marked.r > marked.b, `not marked: ${JSON.stringify(marked)}`);

    await matches.nth(1).getByRole('button', { name: 'Reject' }).click();
    await finder.getByRole('button', { name: 'Accept all' }).click();
    await page.getByText('2 areas defined').waitFor();
    assert.equal(await matches.nth(1).getAttribute('data-decision'), 'rejected');

    await page.getByRole('button', { name: 'Download', exact: true }).click();
    const dialog = page.getByRole('dialog');
    assert.equal(await dialog.getByLabel('Remove hidden data').isChecked(), true);
    await dialog.getByText(/Earlier revisions cannot survive/).waitFor();
    const target = path.join(folder, 'found.pdf');
    await queueDialogs(app.server, { save: [target] });
    await dialog.getByRole('button', { name: 'Save' }).click();
    await savedOrFailed(dialog);

    const first = await poppler('pdftotext', ['-f', '1', '-l', '1', target, '-']);
    const second = await poppler('pdftotext', ['-f', '2', '-l', '2', target, '-']);
    assert.equal(first.match(/Quillfeather/g)?.length, 1, first);
    assert.match(first, /Quillfeather signed the last page\./);
    assert.match(first, /opened the account\./);
    assert.doesNotMatch(second, /Quillfeather/);
    assert.match(second, /Witnessed by/);
    assert.deepEqual(errors, []);
  });
});
