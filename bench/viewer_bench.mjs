// Drives the real interface in headless Chromium against `vellora-cli serve` on a long
// document and times what a user waits for in the page viewer:
//   (a) opening the document until the first page image is drawn,
//   (b) opening the thumbnail strip until the first thumbnail is shown,
//   (c) scrolling through every page, one screen at a time, each screen drawn before the next,
// and renders the same pages with pdftoppm in the same run (page 1 at the viewer's scale,
// one 192-pixel thumbnail, every page at the viewer's scale). Prints medians and the ratio
// pdftoppm / viewer (above 1: the viewer is faster).
//
// With --first-page only (a) is timed, against pdftoppm drawing that page as a whole process.
//
// Usage: node bench/viewer_bench.mjs DOC.pdf PAGES [REPS] [--first-page]
//   (bench/viewer_bench.sh makes DOC)
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const uiDir = fileURLToPath(new URL('../ui/', import.meta.url));
const { launchBrowser, newPage } = await import(path.join(uiDir, 'e2e/harness/browser.mjs'));
const { startServer, queueDialogs } = await import(path.join(uiDir, 'e2e/harness/server.mjs'));

const args = process.argv.slice(2);
const firstPageOnly = args.includes('--first-page');
const [doc, pagesArg, repsArg] = args.filter((arg) => arg !== '--first-page');
const pageCount = Number(pagesArg);
const reps = Number(repsArg ?? 5);
if (!doc || !pageCount) {
  console.error('usage: node bench/viewer_bench.mjs DOC.pdf PAGES [REPS] [--first-page]');
  process.exit(2);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function timeProcess(command, args) {
  const start = process.hrtime.bigint();
  execFileSync(command, args, { stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

/** In the page: resolves with the time (ms since `since`) at which `probe()` first holds. */
const WAIT_IN_PAGE = `(probe, since) => new Promise((resolve) => {
  const check = () => (probe() ? resolve(performance.now() - since) : requestAnimationFrame(check));
  check();
})`;

async function timeInPage(page, probeSource, since) {
  return page.evaluate(`(${WAIT_IN_PAGE})(${probeSource}, ${since})`);
}

// A page view counts as drawn once its page canvas holds the page at the viewer's scale.
const pageDrawn = (number) => `() => {
  const view = document.querySelector('[data-testid="preview-page"][data-page="${number}"]');
  const canvas = view && view.querySelector('canvas:not([data-testid="region-overlay"])');
  return Boolean(canvas && canvas.width >= Math.floor(view.clientWidth * devicePixelRatio));
}`;
const thumbnailShown = `() => {
  const image = document.querySelector('[data-testid="thumbnail"] img');
  return Boolean(image && image.complete && image.naturalWidth > 0);
}`;

async function viewerRound(browser, server) {
  const { context, page, errors } = await newPage(browser);
  try {
    const url = new URL('/test-preview', server.url);
    url.hash = `token=${server.token}`;
    await page.goto(url.href);
    await queueDialogs(server, { open: [doc] });
    const upload = page.getByRole('button', { name: 'Upload PDF file' });
    await upload.waitFor();
    const clicked = await page.evaluate(() => performance.now());
    await upload.click();
    const firstPage = await timeInPage(page, pageDrawn(1), clicked);
    if (firstPageOnly) {
      if (errors.length) throw new Error(errors.join('\n'));
      return { firstPage };
    }

    const toggle = page.getByRole('button', { name: 'Toggle Sidebar' });
    const toggled = await page.evaluate(() => performance.now());
    await toggle.click();
    const firstThumbnail = await timeInPage(page, thumbnailShown, toggled);
    await toggle.click();

    // One screen at a time: each step waits until the page under the middle is drawn.
    const list = page.getByLabel('Pages', { exact: true });
    const { viewport, total } = await list.evaluate((element) => ({
      viewport: element.clientHeight,
      total: element.scrollHeight,
    }));
    const itemHeight = total / pageCount;
    const scrollStart = await page.evaluate(() => performance.now());
    for (let top = viewport; top <= total - viewport; top += viewport) {
      await list.evaluate((element, value) => {
        element.scrollTop = value;
      }, top);
      const middlePage = Math.min(pageCount, Math.floor((top + viewport / 2) / itemHeight) + 1);
      await timeInPage(page, pageDrawn(middlePage), 0);
    }
    const scrollThrough = (await page.evaluate(() => performance.now())) - scrollStart;
    if (errors.length) throw new Error(errors.join('\n'));
    return { firstPage, firstThumbnail, scrollThrough };
  } finally {
    await context.close();
  }
}

const work = await mkdtemp(path.join(tmpdir(), 'vellora-viewer-bench-'));
const server = await startServer();
const browser = await launchBrowser();
try {
  // The viewer opens Letter pages at scale 1 (72 dpi): the page area is wider than the page.
  const rounds = { firstPage: [], firstThumbnail: [], scrollThrough: [] };
  const tools = { firstPage: [], firstThumbnail: [], scrollThrough: [] };
  await viewerRound(browser, server); // warm-up: font caches, the interface's chunks
  const measures = firstPageOnly ? ['firstPage'] : Object.keys(rounds);
  for (let round = 0; round < reps; round++) {
    const viewer = await viewerRound(browser, server);
    for (const key of measures) rounds[key].push(viewer[key]);
    tools.firstPage.push(timeProcess('pdftoppm', ['-r', '72', '-f', '1', '-l', '1', '-png', doc, path.join(work, 'page')]));
    if (firstPageOnly) continue;
    tools.firstThumbnail.push(
      timeProcess('pdftoppm', ['-scale-to-x', '192', '-scale-to-y', '-1', '-f', '1', '-l', '1', '-png', doc, path.join(work, 'thumb')]),
    );
    tools.scrollThrough.push(timeProcess('pdftoppm', ['-r', '72', '-png', doc, path.join(work, 'all')]));
  }

  console.log(`${pageCount}-page document, headless Chromium against vellora-cli serve; median of ${reps} rounds`);
  console.log(`  ${'measure'.padEnd(52)} ${'viewer ms'.padStart(10)} ${'pdftoppm ms'.padStart(12)} ${'ratio'.padStart(8)}`);
  const rows = [
    ['firstPage', '(a) open -> first page image (pdftoppm: page 1, 72 dpi)'],
    ['firstThumbnail', '(b) strip opened -> first thumbnail (pdftoppm: 192 px)'],
    ['scrollThrough', `(c) scroll through ${pageCount} pages (pdftoppm: all, 72 dpi)`],
  ];
  for (const [key, label] of rows.filter(([key]) => measures.includes(key))) {
    const viewer = median(rounds[key]);
    const tool = median(tools[key]);
    console.log(`  ${label.padEnd(52)} ${viewer.toFixed(1).padStart(10)} ${tool.toFixed(1).padStart(12)} ${(tool / viewer).toFixed(2).padStart(7)}x`);
  }
} finally {
  await browser.close();
  await server.stop();
  await rm(work, { recursive: true, force: true });
}
