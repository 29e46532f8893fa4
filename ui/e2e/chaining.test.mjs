import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { openOnTool } from './crop-sign-support.mjs';

const app = useApp();

// Every kind of run the workspaces have: the application's busy flag (Page Numbers, Crop), none
// (Straighten, Sign), the tool's own with its own chained operation (Delete Pages); Sign marks
// the step so that the next tool's download must flatten.
const CHAINS = [
  { route: '/add-page-numbers', title: 'Page Numbers', next: 'Straighten Pages', nextTitle: 'Straighten PDF', flattens: false },
  { route: '/straighten', title: 'Straighten PDF', next: 'Crop', nextTitle: 'Crop PDF', flattens: false },
  { route: '/delete-pages', title: 'Delete Pages', next: 'Straighten Pages', nextTitle: 'Straighten PDF', flattens: false },
  { route: '/crop', title: 'Crop PDF', next: 'Sign PDF', nextTitle: 'Sign PDF', flattens: false },
  { route: '/sign', title: 'Sign PDF', next: 'Crop', nextTitle: 'Crop PDF', flattens: true },
];

for (const { route, title, next, nextTitle, flattens } of CHAINS) {
  test(`"Apply & Proceed" from ${route} opens the result in ${next}`, async (t) => {
    const folder = path.join(app.server.home, `chain${route.replace('/', '-')}`);
    await mkdir(folder);
    const pdf = await writePdf(path.join(folder, 'doc.pdf'), [LETTER, LETTER]);
    const { page, errors } = await openOnTool(app, t, route, pdf, title);

    await page.getByRole('button', { name: /^Apply (& P|and p)roceed$/ }).click();
    await page.getByRole('dialog').getByRole('button', { name: `Select ${next} tool` }).click();
    await page.waitForURL((url) => url.pathname !== route);
    await page.getByText(nextTitle, { exact: true }).first().waitFor();

    await page.getByRole('button', { name: 'Download', exact: true }).click();
    const heading = flattens ? 'Choose Image Quality' : 'Choose Download Option';
    await page.getByRole('dialog').getByRole('heading', { name: heading }).waitFor();
    assert.deepEqual(errors, []);
  });
}
