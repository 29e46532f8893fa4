import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { AxeBuilder } from '@axe-core/playwright';
import { useApp } from './harness/app.mjs';
import { TOOL_ROUTES, openDocumentsOn, writeScreenDocuments } from './screens-support.mjs';

const app = useApp();
const WCAG_21_AA = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

/** The serious and critical WCAG 2.1 A/AA violations on the page, one line per rule and element. */
async function seriousViolations(page) {
  const { violations } = await new AxeBuilder({ page }).withTags(WCAG_21_AA).analyze();
  return violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .flatMap((violation) => violation.nodes.map((node) => `${violation.id}: ${node.target.join(' ')}`));
}

async function openAt1280(t, route) {
  const opened = await app.open(t, route);
  await opened.page.setViewportSize({ width: 1280, height: 800 });
  return opened;
}

describe('WCAG 2.1 A/AA at 1280 x 800', () => {
  for (const route of ['/', '/downloads', ...TOOL_ROUTES]) {
    test(`${route} before a document is open has no serious violation`, async (t) => {
      const { page } = await openAt1280(t, route);
      await page.getByRole('main').or(page.getByRole('button', { name: 'Upload PDF file' })).first().waitFor();
      assert.deepEqual(await seriousViolations(page), []);
    });
  }

  for (const route of TOOL_ROUTES) {
    test(`${route} with a document open has no serious violation`, async (t) => {
      const { page, errors } = await openAt1280(t, route);
      await openDocumentsOn(app.server, page, route, await writeScreenDocuments(app.server, `axe${route.replace('/', '-')}`));
      assert.deepEqual(await seriousViolations(page), []);
      assert.deepEqual(errors, []);
    });
  }
});

describe('asked for less motion', () => {
  // The drop area fades its colours on hover (Tailwind's 150 ms transition).
  for (const [motion, longest] of [
    ['reduce', 0.001],
    ['no-preference', 1],
  ]) {
    test(`with prefers-reduced-motion: ${motion} transitions last at most ${longest} s`, async (t) => {
      const { page } = await app.open(t, '/crop');
      await page.emulateMedia({ reducedMotion: motion });
      const dropArea = page.getByRole('button', { name: 'Upload PDF file' });
      const seconds = await dropArea.evaluate((element) => parseFloat(getComputedStyle(element).transitionDuration));
      assert.ok(seconds <= longest, `${seconds} s`);
      if (motion === 'no-preference') assert.ok(seconds >= 0.1, `${seconds} s: the transition is there to be turned off`);
    });
  }
});
