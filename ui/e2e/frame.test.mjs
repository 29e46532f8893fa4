import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';

const app = useApp();

const HOME_TITLE = 'Vellora - Edit PDFs Without Uploading | Private & GDPR Compliant';

// Home grid order with each card's icon.
const CARDS = [
  ['Sign PDF', '/sign', '/icons/tools/sign.png'],
  ['Merge & Organize', '/merge-documents', '/icons/tools/merge.png'],
  ['Split PDF', '/split', '/icons/tools/split.png'],
  ['Crop', '/crop', '/icons/tools/crop.png'],
  ['Hide Content', '/hide', '/icons/tools/hide.png'],
  ['Combine Pages', '/combine', '/icons/tools/combine.png'],
  ['Reorder Pages', '/reorder', '/icons/tools/reorder.png'],
  ['Compare PDF', '/compare', '/icons/tools/compare.png'],
  ['Rotate Pages', '/rotate', '/icons/tools/rotate.png'],
  ['Delete Pages', '/delete-pages', '/icons/tools/delete.png'],
  ['Save Toner', '/save-toner', '/icons/tools/save-toner.png'],
  ['Add Text', '/add-text', '/icons/tools/sign.png'],
  ['Straighten Pages', '/straighten', '/icons/tools/deskew.png'],
  ['Add Page Numbers', '/add-page-numbers', '/icons/tools/add-page-numbers.png'],
  ['Make Searchable', '/make-searchable', '/icons/tools/ocr.png'],
];

/** The title is set just after the location changes, so wait for it rather than read it once. */
async function expectTitle(page, title) {
  await page.waitForFunction((expected) => document.title === expected, title, { timeout: 5000 }).catch(() => {});
  assert.equal(await page.title(), title);
}

async function cards(page) {
  const grid = page.getByTestId('tool-grid');
  await grid.locator('a').first().waitFor();
  return grid.locator('a').evaluateAll((links) =>
    links.map((link) => ({
      title: link.querySelector('h3').textContent,
      route: link.getAttribute('href'),
      icon: link.querySelector('img').getAttribute('src'),
      iconLoaded: link.querySelector('img').complete && link.querySelector('img').naturalWidth === 144,
      features: link.querySelectorAll('li').length,
    })),
  );
}

describe('home', () => {
  test('shows every tool in catalogue order, Add Text with the sign icon', async (t) => {
    const { page, errors } = await app.open(t, '/');
    const shown = await cards(page);
    assert.deepEqual(
      shown.map(({ title, route, icon }) => [title, route, icon]),
      CARDS,
    );
    await page.waitForFunction(() => [...document.images].every((image) => image.complete));
    const again = await cards(page);
    assert.ok(again.every((card) => card.iconLoaded), 'every icon is a 144 x 144 image');
    assert.ok(again.every((card) => card.features >= 1 && card.features <= 4), 'at most four features per card');
    assert.equal(await page.title(), HOME_TITLE);
    assert.deepEqual(errors, []);
  });

  test('shows the privacy section, the frequently asked questions and the footer', async (t) => {
    const { page, errors } = await app.open(t, '/');
    await page.locator('#privacy-explainer').getByText('Your files never leave your device').waitFor();
    assert.equal(await page.getByRole('link', { name: 'files stay on your device' }).count(), 1);

    const faq = page.locator('section', { hasText: 'Frequently Asked Questions' }).getByRole('button');
    assert.equal(await faq.count(), 10);
    await faq.nth(1).click();
    await faq.nth(4).click();
    assert.equal(await faq.and(page.locator('[aria-expanded="true"]')).count(), 1);

    const footer = page.locator('footer');
    await footer.getByText('v1.6.0', { exact: true }).waitFor();
    await footer.getByText('Your files never leave your device • GDPR compliant by design').waitFor();
    assert.deepEqual(errors, []);
  });
});

describe('routes', () => {
  test('the page title follows the route', async (t) => {
    const { page, errors } = await app.open(t, '/');
    await page.getByTestId('tool-grid').getByRole('link', { name: /Straighten Pages/ }).click();
    await page.waitForURL('**/straighten');
    await expectTitle(page, 'Straighten PDF Pages - Deskew Scanned Documents | Vellora');
    assert.match(await page.locator('meta[name="description"]').getAttribute('content'), /skew/);

    await page.locator('header a[title="Download Desktop App"]').click();
    await page.waitForURL('**/downloads');
    await expectTitle(page, 'Download Desktop App - Offline PDF Tools | Vellora');

    await page.getByRole('link', { name: 'Vellora Logo Vellora' }).click();
    await page.waitForURL((url) => url.pathname === '/');
    await expectTitle(page, HOME_TITLE);
    assert.deepEqual(errors, []);
  });

  test('an unknown path shows the not-found screen, and Return Home leads home', async (t) => {
    const { page, errors } = await app.open(t, '/no/such/page');
    await page.getByRole('heading', { name: '404' }).waitFor();
    await page.getByText('Page Not Found').waitFor();
    await page.getByText("The page you are looking for doesn't exist or has been moved.").waitFor();
    assert.equal(await page.title(), HOME_TITLE);
    await page.getByRole('link', { name: 'Return Home' }).click();
    await page.waitForURL((url) => url.pathname === '/');
    assert.equal((await cards(page)).length, CARDS.length);
    assert.deepEqual(errors, []);
  });

  test('a tool route opened directly fills the window: header with the tool button, no footer', async (t) => {
    const { page, errors } = await app.open(t, '/crop');
    await page.getByRole('button', { name: 'Crop' }).and(page.locator('[title="Switch to another tool"]')).waitFor();
    assert.equal(await page.title(), 'Crop PDF Borders - Remove Margins Without Upload | Vellora');
    assert.equal(await page.locator('footer').count(), 0);
    assert.deepEqual(errors, []);
  });
});

describe('footer dialogs', () => {
  test('the licenses dialog lists the components with their own licences', async (t) => {
    const { page, errors } = await app.open(t, '/');
    await page.locator('footer').getByRole('button', { name: 'Licenses' }).click();
    const dialog = page.getByRole('dialog', { name: 'Open Source Licenses' });
    await dialog.getByText('This software includes the following open source components:').waitFor();
    const entry = (name) => dialog.locator('li', { has: page.getByText(name, { exact: true }) });
    assert.match(await entry('React').textContent(), /Licensed under MIT License/);
    assert.match(await entry('QPDF').textContent(), /Licensed under Apache License 2\.0/);
    assert.match(await entry('Poppler').textContent(), /General Public License 2\.0 or later/);
    await dialog.getByText('Full license texts available at:').waitFor();
    const external = await dialog.locator('a').evaluateAll((links) => links.map((link) => link.target));
    assert.ok(external.length > 0 && external.every((target) => target === '_blank'));

    await dialog.getByRole('button', { name: 'Close', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
  });

  test('each support entry opens its own dialog with a mail link', async (t) => {
    const { page, errors } = await app.open(t, '/');
    for (const [link, title] of [
      ['Contact Us', 'Contact Us'],
      ['Suggest Feature', 'Suggest a Feature'],
      ['Get Support', 'Get Support'],
      ['Privacy Policy', 'Privacy Policy'],
    ]) {
      await page.locator('footer').getByRole('button', { name: link }).click();
      const dialog = page.getByRole('dialog', { name: title });
      const mail = await dialog.locator('a[href^="mailto:"]').count();
      assert.ok(mail >= 1, `${title} has a mail link`);
      await dialog.getByRole('button', { name: 'Close', exact: true }).click();
      await dialog.waitFor({ state: 'detached' });
    }
    assert.deepEqual(errors, []);
  });
});
