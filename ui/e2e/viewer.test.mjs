import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import path from 'node:path';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { openInTestPreview, scrollListTo, toolbarControl, writeLongPdf } from './harness/viewer.mjs';
import { openInTool } from './area-effects-support.mjs';

const app = useApp();

// The page area is wide enough for a Letter page at scale 1 ("Auto Zoom" never enlarges), so
// each list item is 792 + 40 pixels tall.
const ITEM = 832;

async function waitForValue(locator, value) {
  await locator.page().waitForFunction(
    ([element, expected]) => element.value === expected,
    [await locator.elementHandle(), value],
  );
}

describe('page viewer on a 300-page document', () => {
  let pdf;
  const open = async (t) => {
    pdf ??= await writeLongPdf(app.server);
    return openInTestPreview(app, t, pdf);
  };

  test('builds only a handful of pages and lays out all 300 in the scroll height', async (t) => {
    const { page, list, pageView, errors } = await open(t);
    await pageView(1).waitFor();
    assert.equal(await list.evaluate((element) => element.scrollHeight), 300 * ITEM);
    for (const top of [0, 150 * ITEM, 300 * ITEM]) {
      await scrollListTo(list, top);
      const middle = Math.min(Math.floor((top + 300) / ITEM) + 1, 300);
      await pageView(middle).waitFor();
      const built = await page.getByTestId('preview-page').count();
      assert.ok(built >= 3 && built <= 10, `${built} pages built at ${top}`);
    }
    assert.deepEqual(errors, []);
  });

  test('scrolling past the middle of a page makes the next one current; "Next" brings its top into place', async (t) => {
    const { list, pageBox, zoomBox, page, errors } = await open(t);
    const viewport = await list.evaluate((element) => element.clientHeight);
    await scrollListTo(list, ITEM - viewport / 2 - 20);
    await page.waitForTimeout(100);
    assert.equal(await pageBox.inputValue(), '1');
    await scrollListTo(list, ITEM - viewport / 2 + 20);
    await waitForValue(pageBox, '2');
    assert.equal(await page.getByTestId('current-page').textContent(), '2');

    await page.getByRole('button', { name: 'Next', exact: true }).click();
    await waitForValue(pageBox, '3');
    await page.waitForFunction((element) => element.scrollTop === 2 * 832, await list.elementHandle());

    await pageBox.fill('250');
    await page.waitForFunction((element) => element.scrollTop === 249 * 832, await list.elementHandle());

    // A narrow window moves the zoom controls into "More"; a wide one brings them back.
    const toolbar = page.getByRole('toolbar', { name: 'Viewer toolbar' });
    const more = toolbar.getByRole('button', { name: 'More', exact: true });
    await page.setViewportSize({ width: 560, height: 720 });
    await more.click();
    const zoomBefore = await zoomBox.inputValue();
    await toolbar.getByRole('group', { name: 'More tools' }).getByRole('button', { name: 'Zoom In' }).click();
    await page.waitForFunction(([element, before]) => element.value !== before, [await zoomBox.elementHandle(), zoomBefore]);
    await page.setViewportSize({ width: 1280, height: 720 });
    await more.waitFor({ state: 'detached' });
    await toolbar.getByRole('button', { name: 'Zoom In' }).waitFor();
    assert.deepEqual(errors, []);
  });

  test('zooming twice quickly draws the last zoom only, without an error', async (t) => {
    const { page, pageView, zoomBox, errors } = await open(t);
    const canvas = pageView(1).locator('canvas:not([data-testid="region-overlay"])');
    await page.waitForFunction((element) => element.width === 612, await canvas.elementHandle());
    const zoomIn = page.getByRole('button', { name: 'Zoom In' });
    await zoomIn.click();
    await zoomIn.click();
    assert.equal(await zoomBox.inputValue(), '120%');
    // The page is drawn at 1.2 and stays so: no late render of 1.1 replaces it.
    await page.waitForFunction((element) => element.width === Math.round(612 * 1.2), await canvas.elementHandle());
    await page.waitForTimeout(300);
    assert.equal(await canvas.evaluate((element) => element.width), Math.round(612 * 1.2));
    assert.equal(await pageView(1).getByText(/error/i).count(), 0);
    assert.deepEqual(errors, []);
  });

  test('thumbnails far below stay "Loading..." until scrolled near', async (t) => {
    const { page, errors } = await open(t);
    const thumbnailRequests = [];
    page.on('request', (request) => {
      if (/\/api\/(proxies|documents)\/[^/]+\/(render|thumbnail)$/.test(request.url()) && request.postDataJSON()?.width) {
        thumbnailRequests.push(request.postDataJSON().page);
      }
    });
    await page.getByRole('button', { name: 'Toggle Sidebar' }).click();
    const strip = page.getByRole('complementary', { name: 'Thumbnails' });
    const thumbnail = (position) => strip.getByTestId('thumbnail').nth(position - 1);
    await thumbnail(1).getByRole('img').waitFor();
    const far = thumbnail(200);
    assert.equal(await far.getByText('Loading...').count(), 1);
    assert.ok(thumbnailRequests.length < 20, `${thumbnailRequests.length} thumbnails requested at the top`);
    assert.ok(!thumbnailRequests.includes(200));

    await far.scrollIntoViewIfNeeded();
    await far.getByRole('img', { name: 'Page 200' }).waitFor();
    assert.ok(thumbnailRequests.length < 60, `${thumbnailRequests.length} thumbnails requested`);
    await far.click();
    await waitForValue(page.getByLabel('Page number'), '200');
    assert.deepEqual(errors, []);
  });

  test('going to page 150 brings its thumbnail into view in the strip', async (t) => {
    const { page, pageBox, errors } = await open(t);
    await page.getByRole('button', { name: 'Toggle Sidebar' }).click();
    const strip = page.getByRole('complementary', { name: 'Thumbnails' });
    await strip.getByTestId('thumbnail').first().getByRole('img').waitFor();
    await pageBox.fill('150');
    const current = strip.locator('[aria-current="page"]');
    assert.equal(await current.getAttribute('aria-label'), 'Go to page 150');
    // Wait for the smooth scroll and the thumbnails it passed to settle, then look.
    await current.getByRole('img', { name: 'Page 150' }).waitFor();
    await page.waitForTimeout(1500);
    const stripBox = await strip.boundingBox();
    const box = await current.boundingBox();
    assert.ok(
      box.y >= stripBox.y - 1 && box.y + box.height <= stripBox.y + stripBox.height + 1,
      `thumbnail 150 at ${box.y}..${box.y + box.height}, strip shows ${stripBox.y}..${stripBox.y + stripBox.height}`,
    );
    assert.deepEqual(errors, []);
  });

  test('a rectangle dragged on page 2 becomes an area in points; a drag under 10 pixels makes none', async (t) => {
    const { page, pageView, pageBox, errors } = await open(t);
    await pageBox.fill('2');
    const overlay = pageView(2).getByTestId('region-overlay');
    await overlay.waitFor();
    const box = await overlay.boundingBox();
    const scale = box.width / 612;

    const drag = async (from, to) => {
      await page.mouse.move(box.x + from[0], box.y + from[1]);
      await page.mouse.down();
      await page.mouse.move(box.x + (from[0] + to[0]) / 2, box.y + (from[1] + to[1]) / 2, { steps: 4 });
      await page.mouse.move(box.x + to[0], box.y + to[1], { steps: 4 });
      await page.mouse.up();
    };

    await drag([100, 150], [300, 350]);
    const area = page.getByTestId('area');
    await area.waitFor();
    const read = async (name) => Number(await area.getAttribute(`data-${name}`));
    assert.equal(await read('page'), 2);
    const expected = { x: 100 / scale, y: 792 - 150 / scale - 200 / scale, width: 200 / scale, height: 200 / scale };
    for (const [name, value] of Object.entries(expected)) {
      assert.ok(Math.abs((await read(name)) - value) < 0.01, `${name}: ${await read(name)} against ${value}`);
    }

    await drag([400, 500], [408, 560]);
    await drag([400, 500], [460, 509]);
    await page.waitForTimeout(100);
    assert.equal(await page.getByTestId('area').count(), 1);
    assert.deepEqual(errors, []);
  });
});

describe('page viewer in a tool', () => {
  test('at 200% in "Original and Result" every edge of both pages can be scrolled into view', async (t) => {
    const pdf = await writePdf(path.join(app.server.home, 'zoom.pdf'), [LETTER, LETTER]);
    const { page, errors } = await openInTool(app, t, '/hide', pdf);
    assert.equal(await (await toolbarControl(page, (bar) => bar.getByLabel('Show:'))).inputValue(), 'split');
    await (await toolbarControl(page, (bar) => bar.getByLabel('Zoom:'))).selectOption('200%');
    const list = page.getByLabel('Pages', { exact: true });
    const original = page.getByTestId('original-page-1');
    const result = page.getByTestId('result-page-1');
    await page.waitForFunction((element) => element.getBoundingClientRect().width === 1224, await original.elementHandle());

    const scrollTo = (left) => list.evaluate((element, x) => element.scrollTo({ left: x, behavior: 'instant' }), left);
    await scrollTo(0);
    const listBox = await list.boundingBox();
    const originalBox = await original.boundingBox();
    assert.ok(originalBox.x >= listBox.x, `the original starts at ${originalBox.x}, left of the page area at ${listBox.x}`);

    await scrollTo(1e6);
    const resultBox = await result.boundingBox();
    const panelBox = await page.getByRole('complementary', { name: 'Tool controls' }).boundingBox();
    const visibleRight = Math.min(listBox.x + (await list.evaluate((element) => element.clientWidth)), panelBox.x);
    assert.ok(
      resultBox.x + resultBox.width <= visibleRight + 1,
      `the result ends at ${resultBox.x + resultBox.width}, past the visible right edge at ${visibleRight}`,
    );
    assert.deepEqual(errors, []);
  });

  test('a PDF dropped on the open document is ignored instead of replacing the interface', async (t) => {
    const pdf = await writePdf(path.join(app.server.home, 'dropped.pdf'), [LETTER]);
    const { page, errors } = await openInTool(app, t, '/hide', pdf);
    const address = page.url();
    const target = await page.getByTestId('original-page-1').boundingBox();
    // Whether the browser's own handling of each drag event (opening the file) was cancelled.
    await page.evaluate(() => {
      window.dragsLeftToTheBrowser = [];
      for (const type of ['dragover', 'drop']) {
        window.addEventListener(type, (event) => {
          if (!event.defaultPrevented) window.dragsLeftToTheBrowser.push(type);
        });
      }
    });
    // A real drop from the desktop, as the browser receives it, not a scripted DOM event.
    const session = await page.context().newCDPSession(page);
    const data = { items: [], files: [pdf], dragOperationsMask: 1 };
    const at = { x: target.x + 50, y: target.y + 50, data };
    for (const type of ['dragEnter', 'dragOver', 'drop']) await session.send('Input.dispatchDragEvent', { type, ...at });
    await page.waitForTimeout(1000);
    assert.equal(page.url(), address);
    assert.deepEqual(await page.evaluate(() => window.dragsLeftToTheBrowser), []);
    assert.ok(await page.getByTestId('pdf-viewer').isVisible());
    assert.deepEqual(errors, []);
  });
});
