#!/usr/bin/env node
// Load on the headless door: many sessions at once through `vellora-cli serve` on loopback, each
// opening a document and asking for renders, thumbnails, an effects preview, a thumbnails job
// and a flatten job, cancelling some of them and ending its session, some with work still
// running. Every request must be answered with a status (no dropped connection, no 5xx, no
// failure where none is due), the engine must hold no handle once the sessions have ended, the
// process's open descriptors must come back to where they were, and its resident memory must
// come back near its level after a warm-up of the same work.
//
// Usage: node tests/load/headless_load.mjs   (uses build/; bounded: a fixed number of sessions)
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const cli = path.join(repo, 'build/bin/vellora-cli');
const maker = path.join(repo, 'build/bin/make_text_pdf');

const CONCURRENCY = 8; // sessions running at once
// The warm-up is the same work as the measured round: the allocator's arenas, Poppler's and
// fontconfig's caches and the thread pools reach their size in it, so what the measured round
// adds is what it keeps.
const WARM_UP_SESSIONS = 48;
const LOAD_SESSIONS = 48;
const PAGES = 6;
// Resident memory may stay above its warmed-up level by this much: freed memory that the
// allocator keeps for reuse between two trims (each session end hands it back) is not a leak;
// 48 sessions that each kept one page raster (8 MB at scale 2) or one rasteriser document would
// exceed it. A handle kept is caught by the counts themselves.
const RSS_MARGIN_KIB = 48 * 1024;
const SETTLE_MS = 20000; // longest wait for cancelled work and idle connections to end

let failures = 0;
const pass = (text) => console.log(`PASS: ${text}`);
const fail = (text) => {
  console.log(`FAIL: ${text}`);
  failures += 1;
};

const work = mkdtempSync(path.join(tmpdir(), 'vellora-load-'));
const pdf = path.join(work, 'load.pdf');
execFileSync(maker, [pdf, String(PAGES)]);

const server = spawn(cli, ['serve', '--test-routes'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve, reject) => {
  let text = '';
  server.stdout.on('data', (chunk) => {
    text += chunk;
    const line = text.split('\n')[0];
    if (text.includes('\n')) resolve(new URL(line));
  });
  server.on('exit', (code) => reject(new Error(`serve exited with ${code}`)));
});
const base = address.origin;
const token = new URLSearchParams(address.hash.slice(1)).get('token');

const stats = { requests: 0, answered: 0, dropped: 0, unexpected: 0, byStatus: {} };

// One request; `expected` lists the statuses that are right for it. Returns the response
// (body read) or null when the connection failed.
async function call(method, route, { session, body, headers = {}, expected = [200] } = {}) {
  stats.requests += 1;
  const init = { method, headers: { 'X-Vellora-Token': token, ...headers } };
  if (session) init.headers['X-Vellora-Session'] = session;
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  let response;
  let data;
  try {
    response = await fetch(base + route, init);
    data = Buffer.from(await response.arrayBuffer());
  } catch (error) {
    stats.dropped += 1;
    if (stats.dropped <= 5) console.log(`dropped: ${method} ${route}: ${error.message}`);
    return null;
  }
  stats.answered += 1;
  stats.byStatus[response.status] = (stats.byStatus[response.status] || 0) + 1;
  const type = response.headers.get('content-type') || '';
  const json = type.includes('json') ? JSON.parse(data.toString() || 'null') : null;
  if (!expected.includes(response.status)) {
    stats.unexpected += 1;
    if (stats.unexpected <= 5) console.log(`unexpected ${response.status}: ${method} ${route}: ${data.toString().slice(0, 200)}`);
  }
  return { status: response.status, json, size: data.length };
}

async function waitForJob(session, jobId) {
  for (let round = 0; round < 20; round += 1) {
    const status = await call('GET', `/api/jobs/${jobId}?wait=5000`, { session });
    if (!status?.json || status.json.state !== 'running') return status?.json;
  }
  return null;
}

// One page load's worth of work. `endEarly`: the session ends while its jobs still run.
async function session(number, endEarly) {
  const id = `load-${number}-${Date.now()}`;
  const file = await call('POST', '/api/files/open', { session: id, body: { path: pdf } });
  const fileId = file?.json?.fileId;
  if (!fileId) return;
  const [document, proxy] = await Promise.all([
    call('POST', '/api/documents', { session: id, body: { fileId } }),
    call('POST', '/api/proxies', { session: id, body: { fileId } }),
  ]);
  const documentId = document?.json?.documentId;
  const proxyId = proxy?.json?.proxyId;
  if (!documentId || !proxyId) return;

  const page = (k) => 1 + ((number + k) % PAGES);
  const requestId = `${id}-render`;
  const renders = [
    call('POST', `/api/proxies/${proxyId}/render`, { session: id, body: { page: page(0), scale: 1 } }),
    call('POST', `/api/proxies/${proxyId}/render`, { session: id, body: { page: page(1), width: 300 } }),
    call('POST', `/api/documents/${documentId}/render`, { session: id, body: { page: page(2), maxWidth: 400 } }),
    call('POST', `/api/documents/${documentId}/thumbnail`, { session: id, body: { page: page(3) } }),
    call('GET', `/api/proxies/${proxyId}/pages`, { session: id }),
    call('POST', `/api/proxies/${proxyId}/effects-preview`, {
      session: id,
      body: { page: page(4), scale: 1, areas: [{ page: page(4) - 1, x: 50, y: 50, width: 200, height: 100, method: 'blur', radius: 4 }] },
    }),
    // A render cancelled as soon as it is asked for: answered either way.
    call('POST', `/api/proxies/${proxyId}/render`, {
      session: id,
      body: { page: page(5), scale: 2 },
      headers: { 'X-Vellora-Request': requestId },
      expected: [200, 422],
    }),
    call('POST', `/api/requests/${requestId}/cancel`, { session: id }),
  ];
  const thumbnails = await call('POST', '/api/jobs/thumbnails', { session: id, body: { proxyId, width: 100 } });
  const flatten = await call('POST', '/api/jobs/flatten', { session: id, body: { fileId, scale: 2 } });
  await Promise.all(renders);
  if (flatten?.json?.jobId) {
    // Cancelled at once: 409 when it had already finished.
    await call('POST', `/api/jobs/${flatten.json.jobId}/cancel`, { session: id, expected: [200, 409] });
  }
  if (!endEarly) {
    const done = thumbnails?.json?.jobId ? await waitForJob(id, thumbnails.json.jobId) : null;
    const image = done?.result?.images?.[0];
    if (image) {
      await call('GET', `/api/images/${image.imageId}`, { session: id });
      await call('DELETE', `/api/images/${image.imageId}`, { session: id });
    }
    if (flatten?.json?.jobId) await waitForJob(id, flatten.json.jobId);
    await call('DELETE', `/api/proxies/${proxyId}`, { session: id });
  }
  await call('POST', `/api/session/end?session=${encodeURIComponent(id)}`, {});
}

// `count` sessions, CONCURRENCY at a time; every fourth ends with its jobs still running.
async function sessions(first, count) {
  let next = first;
  const workers = Array.from({ length: CONCURRENCY }, async () => {
    while (next < first + count) {
      const number = next;
      next += 1;
      await session(number, number % 4 === 3);
    }
  });
  await Promise.all(workers);
}

function residentKib() {
  const status = readFileSync(`/proc/${server.pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]);
}

async function handles() {
  const response = await fetch(`${base}/__test/handles`, { headers: { 'X-Vellora-Token': token } });
  return response.json();
}

// Waits until nothing is held and the descriptors are back to `descriptors` or fewer.
async function settled(descriptors) {
  const deadline = Date.now() + SETTLE_MS;
  let counts;
  for (;;) {
    counts = await handles();
    const held = Object.entries(counts).filter(([name, value]) => name !== 'openDescriptors' && value !== 0);
    if ((held.length === 0 && counts.openDescriptors <= descriptors) || Date.now() > deadline) return counts;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

try {
  const startDescriptors = (await handles()).openDescriptors;
  const started = Date.now();
  await sessions(0, WARM_UP_SESSIONS);
  const warm = await settled(startDescriptors);
  const warmRss = residentKib();
  const warmRequests = stats.requests;
  await sessions(WARM_UP_SESSIONS, LOAD_SESSIONS);
  const after = await settled(startDescriptors);
  const afterRss = residentKib();
  const seconds = ((Date.now() - started) / 1000).toFixed(1);

  console.log(
    `load: ${stats.requests} requests (${stats.requests - warmRequests} after the warm-up) in ${WARM_UP_SESSIONS + LOAD_SESSIONS} ` +
      `sessions, ${CONCURRENCY} at once, ${seconds} s; statuses ${JSON.stringify(stats.byStatus)}; ` +
      `${stats.dropped} dropped, ${stats.unexpected} unexpected`,
  );
  console.log(`memory: ${(warmRss / 1024).toFixed(1)} MiB after the warm-up, ${(afterRss / 1024).toFixed(1)} MiB at the end`);
  console.log(`handles at the end: ${JSON.stringify(after)} (descriptors at the start: ${startDescriptors})`);

  if (stats.dropped === 0 && stats.answered === stats.requests) pass(`every one of ${stats.requests} requests was answered`);
  else fail(`${stats.dropped} of ${stats.requests} requests got no answer`);
  if (stats.unexpected === 0) pass('no request failed where it should not');
  else fail(`${stats.unexpected} requests answered an unexpected status`);
  const leaked = (counts) => Object.entries(counts).filter(([name, value]) => name !== 'openDescriptors' && value !== 0);
  if (leaked(warm).length === 0 && leaked(after).length === 0) pass('no handle is left once the sessions have ended');
  else fail(`handles left after the sessions ended: ${JSON.stringify(after)}`);
  if (after.openDescriptors <= startDescriptors) pass(`open descriptors back to ${after.openDescriptors}`);
  else fail(`open descriptors ${after.openDescriptors}, ${startDescriptors} at the start`);
  if (afterRss <= warmRss + RSS_MARGIN_KIB) pass(`resident memory back near its warmed-up level (margin ${RSS_MARGIN_KIB / 1024} MiB)`);
  else fail(`resident memory grew by ${((afterRss - warmRss) / 1024).toFixed(1)} MiB under load`);
  if (server.exitCode === null) pass('the door is still serving');
  else fail(`the door exited with ${server.exitCode}`);
} finally {
  server.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
}

if (failures > 0) {
  console.log(`${failures} load check(s) failed`);
  process.exit(1);
}
console.log('All load checks passed');
