import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { openInTestPreview, scrollListTo, writeLongPdf } from './harness/viewer.mjs';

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
    const { list, pageBox, page, errors } = await open(t);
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

    // A narrow window puts the toolbar on two rows; a wide one brings it back to one.
    const toolbar = page.getByRole('toolbar', { name: 'Viewer toolbar' });
    await page.setViewportSize({ width: 560, height: 720 });
    await page.waitForFunction((element) => element.dataset.rows === '2', await toolbar.elementHandle());
    await page.setViewportSize({ width: 1280, height: 720 });
    await page.waitForFunction((element) => element.dataset.rows === '1', await toolbar.elementHandle());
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
