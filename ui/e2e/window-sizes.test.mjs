import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { TOOL_ROUTES, openDocumentsOn, writeScreenDocuments } from './screens-support.mjs';

const app = useApp();

/**
 * What does not fit the window: a page wider than it, toolbar buttons off screen or on more than
 * one row, and controls outside the page list that scrolling their panel does not bring into view.
 */
async function layoutFaults(page) {
  return page.evaluate(async () => {
    const faults = [];
    const { innerWidth, innerHeight } = window;
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) faults.push(`the page scrolls sideways (${root.scrollWidth} > ${root.clientWidth})`);
    const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
    const name = (element) => element.getAttribute('aria-label') || element.textContent.trim() || element.outerHTML.slice(0, 60);
    const inside = (rect) => rect.left >= 0 && rect.top >= 0 && rect.right <= innerWidth + 0.5 && rect.bottom <= innerHeight + 0.5;

    const toolbar = document.querySelector('[role="toolbar"][aria-label="Viewer toolbar"]');
    if (toolbar) {
      if (toolbar.scrollWidth > toolbar.clientWidth) faults.push('the toolbar is wider than the window');
      const buttons = [...toolbar.querySelectorAll('button, select, input')].filter(shown);
      const tops = buttons.map((element) => element.getBoundingClientRect().top);
      if (Math.max(...tops) - Math.min(...tops) > 24) faults.push('the toolbar wraps onto a second row');
      for (const element of buttons) if (!inside(element.getBoundingClientRect())) faults.push(`toolbar: ${name(element)} is off screen`);
    }
    const pages = document.querySelector('[role="region"][aria-label="Pages"]');
    const controls = [...document.querySelectorAll('button, select, input:not([type="file"]), [role="button"], textarea')].filter(
      (element) => shown(element) && !toolbar?.contains(element) && !pages?.contains(element),
    );
    for (const element of controls) {
      element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      if (!inside(element.getBoundingClientRect())) faults.push(`${name(element)} cannot be scrolled into view`);
    }
    return faults;
  });
}

const SIZES = [
  [1024, 700],
  [1440, 900],
  [2560, 1440],
];

describe('window sizes', () => {
  for (const route of TOOL_ROUTES) {
    test(`${route} with a document open fits every window from 1024 x 700 to 2560 x 1440`, async (t) => {
      const { page, errors } = await app.open(t, route);
      await page.setViewportSize({ width: 1024, height: 700 });
      await openDocumentsOn(app.server, page, route, await writeScreenDocuments(app.server, `sizes${route.replace('/', '-')}`));
      for (const [width, height] of SIZES) {
        await page.setViewportSize({ width, height });
        // The toolbar settles on the frame after a resize.
        await page.waitForTimeout(300);
        assert.deepEqual(await layoutFaults(page), [], `${width} x ${height}`);
      }
      assert.deepEqual(errors, []);
    });
  }
});

describe('the toolbar\'s "More" menu', () => {
  test('opens with the keyboard, reaches what did not fit and closes on Escape back to "More"', async (t) => {
    const { page, errors } = await app.open(t, '/sign');
    await page.setViewportSize({ width: 1024, height: 700 });
    await openDocumentsOn(app.server, page, '/sign', await writeScreenDocuments(app.server, 'more-menu'));
    const toolbar = page.getByRole('toolbar', { name: 'Viewer toolbar' });
    const more = toolbar.getByRole('button', { name: 'More', exact: true });
    const menu = toolbar.getByRole('group', { name: 'More tools' });
    const zoomIn = menu.getByRole('button', { name: 'Zoom In' });
    assert.equal(await zoomIn.isVisible(), false, 'closed until asked');

    await more.focus();
    await page.keyboard.press('Enter');
    assert.equal(await more.getAttribute('aria-expanded'), 'true');
    await page.keyboard.press('Tab');
    assert.equal(await menu.evaluate((element) => element.contains(document.activeElement)), true, 'Tab goes into the menu');
    await page.keyboard.press('Escape');
    assert.equal(await more.getAttribute('aria-expanded'), 'false');
    assert.equal(await more.evaluate((element) => element === document.activeElement), true);

    // A command chosen in the menu runs and closes it.
    await page.keyboard.press('Enter');
    await menu.getByRole('button', { name: 'Select Next Tool' }).click();
    await page.getByRole('dialog').getByRole('button', { name: /^Select .* tool/ }).first().waitFor();
    // The open dialog hides the toolbar from the accessibility tree; the button is read as it stands.
    assert.equal(await page.locator('[role="toolbar"] button[aria-expanded]').getAttribute('aria-expanded'), 'false');
    assert.deepEqual(errors, []);
  });
});
