#!/usr/bin/env node
// The headless door tried as another program on the same machine would try it, over 127.0.0.1
// only: forged requests (with a cookie, from a foreign origin, from a page of another local
// server in Chromium), the test routes, a symbolic link swapped in and out during reads and
// writes, a named pipe, deeply nested JSON, floods of header lines, bodies, slow and idle
// clients and long polls, saving over an opened document, a path as an uploaded file's name, a
// foreign-looking redirect, a doubled Host header and the stop on SIGTERM. One PASS or FAIL
// line per check; the door's memory must come back near its start after the floods.
//
// Usage: node tests/security/door_security.mjs   (uses build/; bounded in requests and time)
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const cli = path.join(repo, 'build/bin/vellora-cli');
const maker = path.join(repo, 'build/bin/make_text_pdf');
const { launchBrowser } = await import(path.join(repo, 'ui/e2e/harness/browser.mjs'));

const RACE_ROUNDS = 1000;
const HEADER_FLOOD_LINES = 200_000;
const HEADER_FLOODS_AT_ONCE = 4;
const BODY_FLOODS_AT_ONCE = 8;
const BODY_FLOOD_BYTES = 200 * 1024 * 1024;
const SLOW_CLIENTS = 40;
const IDLE_CONNECTIONS = 200;
const LONG_POLLS = 40;
const FLOOD_COST_KIB = 64 * 1024;
const MEMORY_MARGIN = 0.1;
const REQUEST_BOUND_MS = 15_000; // no request may hang the script

let failures = 0;
const check = (ok, text) => {
  console.log(`${ok ? 'PASS' : 'FAIL'}: ${text}`);
  if (!ok) failures += 1;
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const work = mkdtempSync(path.join(tmpdir(), 'vellora-door-security-'));
// The door allows its home and temporary folders: `outside` is neither.
const home = path.join(work, 'home');
const temp = path.join(work, 'tmp');
const outside = path.join(work, 'outside');
for (const folder of [home, temp, outside]) mkdirSync(folder);

/** `vellora-cli serve` as shipped: no test routes, a fresh home. */
async function startDoor() {
  const child = spawn(cli, ['serve'], {
    env: {
      ...process.env,
      HOME: home,
      TMPDIR: temp,
      XDG_DATA_HOME: path.join(home, '.local/share'),
      XDG_CONFIG_HOME: path.join(home, '.config'),
      XDG_CACHE_HOME: path.join(home, '.cache'),
      XDG_STATE_HOME: path.join(home, '.local/state'),
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const line = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.split('\n')[0]);
    });
    child.once('exit', (code) => reject(new Error(`serve exited with ${code}`)));
  });
  const address = new URL(line);
  const token = new URLSearchParams(address.hash.slice(1)).get('token');
  return { child, exited, line, origin: address.origin, port: Number(address.port), token };
}

const door = await startDoor();
// Should the script fail on its way, the door must not outlive it.
process.on('exit', () => door.child.kill('SIGKILL'));
const { origin, token } = door;
const withToken = (headers = {}) => ({ 'X-Vellora-Token': token, ...headers });
const json = (value) => ({ 'Content-Type': 'application/json', body: JSON.stringify(value) });

async function call(route, { method = 'POST', headers = {}, body } = {}) {
  const response = await fetch(origin + route, {
    method,
    headers,
    body,
    redirect: 'manual',
    signal: AbortSignal.timeout(REQUEST_BOUND_MS),
  });
  return { status: response.status, headers: response.headers, bytes: Buffer.from(await response.arrayBuffer()) };
}
const ipc = (operation, value, headers = {}) => {
  const { body, ...type } = json(value);
  return call(`/ipc/${operation}`, { headers: withToken({ ...type, ...headers }), body });
};

/** The door's resident and peak memory in KiB; the peak can be reset. */
const memory = () => {
  const status = readFileSync(`/proc/${door.child.pid}/status`, 'utf8');
  return { rss: Number(/VmRSS:\s+(\d+)/.exec(status)[1]), peak: Number(/VmHWM:\s+(\d+)/.exec(status)[1]) };
};
const resetPeak = () => writeFileSync(`/proc/${door.child.pid}/clear_refs`, '5');

/** A raw connection that sends `bytes` and resolves with what came back once it closed. */
function rawExchange(bytes) {
  return new Promise((resolve) => {
    const socket = net.connect(door.port, '127.0.0.1');
    let answer = '';
    socket.on('data', (chunk) => {
      answer += chunk;
    });
    socket.on('error', () => {});
    socket.on('close', () => resolve(answer));
    socket.setTimeout(REQUEST_BOUND_MS, () => socket.destroy());
    socket.write(bytes);
  });
}
const host = `Host: 127.0.0.1:${door.port}\r\n`;
const statusOf = (answer) => answer.split('\r\n')[0];

// --- the address and the token ---
check(/^http:\/\/127\.0\.0\.1:\d+\/#token=[0-9a-f]{64}$/.test(door.line), `the address carries the token in its fragment: ${door.line.replace(token, 'TOKEN')}`);
const warm = await ipc('app/name', {});
check(warm.status === 200, 'a call with the token header is answered');

// --- 1. forged requests: a cookie, a foreign origin, a body any page may send ---
{
  const target = path.join(home, 'forged');
  const forged = [
    { Cookie: `vellora_token=${token}`, 'Content-Type': 'text/plain' },
    { Cookie: `vellora_token=${token}`, Origin: 'http://127.0.0.1:1', 'Content-Type': 'application/json' },
    withToken({ Origin: 'http://127.0.0.1:1', 'Content-Type': 'application/json' }),
    withToken({ 'Sec-Fetch-Site': 'same-site', 'Content-Type': 'application/json' }),
    withToken({ 'Content-Type': 'text/plain' }),
  ];
  const statuses = [];
  for (const headers of forged) {
    statuses.push((await call('/ipc/fs/mkdir', { headers, body: JSON.stringify({ path: target }) })).status);
    statuses.push((await call(`/ipc/fs/mkdir?token=${token}`, { headers, body: JSON.stringify({ path: target }) })).status);
  }
  check(statuses.every((s) => s === 403 || s === 400) && !existsSync(target),
    `forged calls (cookie, query token, foreign Origin or site, text/plain) are refused: ${[...new Set(statuses)].join(', ')}; nothing made`);
}

// --- 1. the same from a page of another local server, in Chromium ---
{
  const seen = [];
  const viaFetch = path.join(home, 'via-fetch');
  const viaForm = path.join(home, 'via-form');
  const other = createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => {
      body += chunk;
    });
    request.on('end', () => {
      seen.push(`${request.method} ${request.url} ${JSON.stringify(request.headers)} ${body}`);
      response.setHeader('Content-Type', 'text/html');
      const fieldName = JSON.stringify({ path: viaForm, recursive: true }).slice(0, -1) + ',"x":"';
      response.end(`<!doctype html><title>other</title>
<form id="form" method="POST" enctype="text/plain" action="${origin}/ipc/fs/mkdir">
  <input type="hidden" name='${fieldName}' value='"}'>
</form>
<script>
  fetch(${JSON.stringify(`${origin}/ipc/fs/mkdir`)}, {
    method: 'POST', mode: 'no-cors', credentials: 'include',
    body: ${JSON.stringify(JSON.stringify({ path: viaFetch, recursive: true }))},
  }).catch(() => {}).finally(() => { document.title = 'sent'; });
</script>`);
    });
  });
  await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
  const otherOrigin = `http://127.0.0.1:${other.address().port}`;
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext();
    const own = await context.newPage();
    await own.goto(`${origin}/#token=${token}`);
    await own.locator('#root > *').first().waitFor();
    const kept = await own.evaluate(() => Object.values(sessionStorage).join(' '));
    const ownCall = await own.evaluate(() => fetch('/ipc/app/name', { method: 'POST', body: '{}' }).then((r) => r.status));
    check(kept.includes(token) && !own.url().includes(token) && ownCall === 403,
      "the door's page keeps the token in its tab's storage, out of the address bar; a bare fetch does not carry it");

    const page = await context.newPage();
    await page.goto(otherOrigin);
    await page.waitForFunction(() => document.title === 'sent');
    await Promise.all([page.waitForURL(`${origin}/**`), page.evaluate(() => document.getElementById('form').submit())]);
    const cookies = await context.cookies();
    await sleep(200);
    check(!existsSync(viaFetch) && !existsSync(viaForm), 'a no-cors fetch and a text/plain form from another local port change nothing');
    check(seen.length > 0 && seen.every((entry) => !entry.includes(token)) && cookies.every((c) => !c.value.includes(token)),
      `the other server received no token in ${seen.length} requests, and the browser holds no token cookie`);
  } finally {
    await browser.close();
    other.close();
  }
}

// --- 2. test routes ---
{
  const statuses = [
    (await call('/__test/launch', { headers: withToken({ 'Content-Type': 'application/json' }), body: JSON.stringify({ args: ['x.pdf'], cwd: '/' }) })).status,
    (await call('/__test/dialogs', { headers: withToken({ 'Content-Type': 'application/json' }), body: '{"open": ["/etc/hostname"]}' })).status,
    (await call('/__test/handles', { method: 'GET', headers: withToken() })).status,
  ];
  const read = await ipc('fs/read_file', { path: '/etc/hostname' });
  check(statuses.every((s) => s === 404) && read.status === 403, `the shipped door answers its test routes 404 (${statuses.join(', ')}); /etc stays out of reach`);
}

// --- 3. a symbolic link swapped in and out during reads and writes ---
{
  writeFileSync(path.join(outside, 'secret.txt'), 'outside');
  const file = path.join(home, 'doc.txt');
  const folder = path.join(home, 'out');
  writeFileSync(file, 'inside');
  mkdirSync(folder);
  const swapper = new Worker(
    `const { workerData: { file, folder, outside }, parentPort } = require('node:worker_threads');
     const fs = require('node:fs');
     let stop = false;
     parentPort.on('message', () => { stop = true; });
     // The door may be writing into a folder while it is removed: each step is tried again
     // next round.
     const attempt = (step) => { try { step(); } catch {} };
     const swap = (target, link, real) => {
       const spare = target + '.spare';
       attempt(() => fs.rmSync(spare, { recursive: true, force: true }));
       attempt(() => (link ? fs.symlinkSync(link, spare) : real(spare)));
       attempt(() => fs.rmSync(target + '.old', { recursive: true, force: true }));
       attempt(() => fs.renameSync(target, target + '.old'));
       attempt(() => fs.renameSync(spare, target));
     };
     (async () => {
       for (let round = 0; !stop; round += 1) {
         swap(file, round % 2 ? null : outside + '/secret.txt', (p) => fs.writeFileSync(p, 'inside'));
         swap(folder, round % 2 ? null : outside, (p) => fs.mkdirSync(p));
         if (round % 50 === 0) await new Promise((r) => setImmediate(r));
       }
       parentPort.postMessage('stopped');
     })();`,
    { eval: true, workerData: { file, folder, outside } },
  );
  let readOutside = 0;
  let readInside = 0;
  let written = 0;
  for (let i = 0; i < RACE_ROUNDS; i += 1) {
    const read = await ipc('fs/read_file', { path: file });
    if (read.status === 200 && read.bytes.toString() === 'outside') readOutside += 1;
    if (read.status === 200 && read.bytes.toString() === 'inside') readInside += 1;
    const write = await call('/ipc/fs/write_file', {
      headers: withToken({ 'Content-Type': 'application/octet-stream', 'X-Vellora-Path': encodeURIComponent(path.join(folder, `w${i}.txt`)) }),
      body: 'x',
    });
    if (write.status === 200) written += 1;
  }
  swapper.postMessage('stop');
  await new Promise((resolve) => swapper.once('message', resolve));
  await swapper.terminate();
  const leaked = readdirSync(outside).filter((name) => name !== 'secret.txt');
  check(readOutside === 0 && leaked.length === 0,
    `${RACE_ROUNDS} reads and ${RACE_ROUNDS} writes against a swapped link: ${readOutside} read outside, ${leaked.length} written outside (${readInside} reads and ${written} writes went through inside)`);
}

// --- 4. a named pipe and an oversized file ---
{
  const pipe = path.join(home, 'pipe');
  execFileSync('mkfifo', [pipe]);
  const read = await ipc('fs/read_file', { path: pipe });
  const huge = path.join(home, 'huge.bin');
  writeFileSync(huge, '');
  execFileSync('truncate', ['-s', '2G', huge]);
  const before = memory().rss;
  const big = await ipc('fs/read_file', { path: huge });
  check(read.status === 422 && read.bytes.toString().includes('not a regular file'), `a named pipe is refused at once: ${read.status} ${read.bytes}`);
  check(big.status === 422 && memory().rss - before < FLOOD_COST_KIB, `a 2 GiB sparse file is refused before it is read: ${big.status} ${big.bytes}`);
}

// --- 5. nesting ---
{
  const { bytes } = await ipc('store/load', { file: 'deep.json' });
  const { rid } = JSON.parse(bytes);
  const deep = '['.repeat(100_000) + ']'.repeat(100_000);
  const set = await call('/ipc/store/set', {
    headers: withToken({ 'Content-Type': 'application/json' }),
    body: `{"rid": ${rid}, "key": "k", "value": ${deep}}`,
  });
  const got = await ipc('store/get', { rid, key: 'k' });
  check(set.status === 400 && set.bytes.toString().includes('64') && got.status === 200,
    `JSON nested 100,000 deep is refused (${set.status} ${set.bytes}); the door goes on`);
}

// --- 6. never over an input ---
{
  const input = path.join(home, 'input.pdf');
  execFileSync(maker, [input, '2']);
  const original = readFileSync(input);
  const session = { 'X-Vellora-Session': 'security' };
  const open = await call('/api/files/open', { headers: withToken({ ...session, 'Content-Type': 'application/json' }), body: JSON.stringify({ path: input }) });
  const { fileId } = JSON.parse(open.bytes);
  const save = await call(`/api/files/${fileId}/save`, { headers: withToken({ ...session, 'Content-Type': 'application/json' }), body: JSON.stringify({ path: input }) });
  const write = await call('/ipc/fs/write_file', {
    headers: withToken({ 'Content-Type': 'application/octet-stream', 'X-Vellora-Path': encodeURIComponent(input) }),
    body: 'overwritten',
  });
  check(save.status === 422 && write.status === 422 && readFileSync(input).equals(original),
    `saving over an opened document is refused through both routes: ${save.bytes}`);

  // --- 7. a path as the name of an uploaded file ---
  const upload = await call('/api/files', {
    headers: withToken({ ...session, 'Content-Type': 'application/octet-stream', 'X-File-Name': encodeURIComponent('../../../outside/x.pdf') }),
    body: original,
  });
  const uploaded = JSON.parse(upload.bytes);
  const started = JSON.parse((await call('/api/jobs/split', {
    headers: withToken({ ...session, 'Content-Type': 'application/json' }),
    body: JSON.stringify({ fileId: uploaded.fileId, splitPoints: [2] }),
  })).bytes);
  let status;
  for (let i = 0; i < 20; i += 1) {
    status = JSON.parse((await call(`/api/jobs/${started.jobId}?wait=5000`, { method: 'GET', headers: withToken(session) })).bytes);
    if (status.state !== 'running' && status.state !== 'queued') break;
  }
  const archive = await call(`/api/files/${status.result?.fileId}`, { method: 'GET', headers: withToken(session) });
  const zip = path.join(work, 'split.zip');
  writeFileSync(zip, archive.bytes);
  const entries = execFileSync('unzip', ['-Z1', zip], { encoding: 'utf8' }).trim().split('\n');
  check(uploaded.name === 'x.pdf' && entries.join(',') === 'x_1.pdf,x_2.pdf',
    `a "../" file name becomes "${uploaded.name}", its archive entries ${entries.join(', ')}`);
  await call('/api/session/end?session=security', { headers: withToken() });
}

// --- 8. the redirect, a doubled Host header ---
{
  const redirect = await call(`//evil.example/x?token=${token}`, { method: 'GET' });
  const location = redirect.headers.get('location') ?? '';
  check(redirect.status === 303 && location.startsWith('/') && !location.startsWith('//'), `the token redirect stays on the door: ${location.replace(token, 'TOKEN')}`);
  const doubled = await rawExchange(`GET /ipc/app/name HTTP/1.1\r\n${host}Host: evil.example\r\nX-Vellora-Token: ${token}\r\n\r\n`);
  check(statusOf(doubled) === 'HTTP/1.1 403 Forbidden', `two Host headers are refused: ${statusOf(doubled)}`);
}

// --- floods ---
const start = memory().rss;
{
  resetPeak();
  const base = memory().rss;
  const line = `X-Fill: ${'a'.repeat(1016)}\r\n`;
  const flood = () => new Promise((resolve) => {
    const socket = net.connect(door.port, '127.0.0.1');
    let sent = 0;
    const pump = () => {
      while (sent < HEADER_FLOOD_LINES) {
        sent += 1;
        if (!socket.write(line)) return socket.once('drain', pump);
      }
      socket.end();
    };
    socket.on('error', () => {});
    socket.on('close', () => resolve(sent));
    socket.on('data', () => {});
    socket.setTimeout(REQUEST_BOUND_MS, () => socket.destroy());
    socket.write(`POST /ipc/app/name HTTP/1.1\r\n${host}`, pump);
  });
  const sent = await Promise.all(Array.from({ length: HEADER_FLOODS_AT_ONCE }, flood));
  const cost = memory().peak - base;
  check(cost < FLOOD_COST_KIB, `${HEADER_FLOODS_AT_ONCE} floods of ${HEADER_FLOOD_LINES} header lines without a token cost ${Math.round(cost / 1024)} MB at the peak (cut off after ${Math.max(...sent)} lines)`);
}
{
  resetPeak();
  const base = memory().rss;
  const chunk = Buffer.alloc(1 << 20, 'a');
  const flood = () => new Promise((resolve) => {
    const socket = net.connect(door.port, '127.0.0.1');
    let answer = '';
    let sent = 0;
    const pump = () => {
      while (sent < BODY_FLOOD_BYTES) {
        sent += chunk.length;
        if (!socket.write(chunk)) return socket.once('drain', pump);
      }
    };
    socket.on('data', (data) => {
      answer += data;
    });
    socket.on('error', () => {});
    socket.on('close', () => resolve(statusOf(answer)));
    socket.setTimeout(REQUEST_BOUND_MS, () => socket.destroy());
    socket.write(`POST /ipc/app/name HTTP/1.1\r\n${host}X-Vellora-Token: ${token}\r\nContent-Type: application/json\r\nContent-Length: ${BODY_FLOOD_BYTES}\r\n\r\n`, pump);
  });
  const answers = await Promise.all(Array.from({ length: BODY_FLOODS_AT_ONCE }, flood));
  const cost = memory().peak - base;
  check(answers.every((a) => a === 'HTTP/1.1 413 Content Too Large') && cost < FLOOD_COST_KIB,
    `${BODY_FLOODS_AT_ONCE} bodies of 200 MB with the token are refused from their heads (${answers[0]}), costing ${Math.round(cost / 1024)} MB at the peak`);
}
{
  const sockets = [];
  const open = () => {
    const socket = net.connect(door.port, '127.0.0.1');
    socket.on('error', () => {});
    socket.closedByDoor = false;
    socket.on('close', () => {
      socket.closedByDoor = true;
    });
    sockets.push(socket);
    return socket;
  };
  for (let i = 0; i < IDLE_CONNECTIONS; i += 1) open();
  const slow = Array.from({ length: SLOW_CLIENTS }, () => open());
  const head = `POST /ipc/app/name HTTP/1.1\r\n${host}X-Slow: `;
  let offset = 0;
  const trickle = setInterval(() => {
    for (const socket of slow) socket.write(head[offset % head.length]);
    offset += 1;
  }, 250);
  const polls = Array.from({ length: LONG_POLLS }, () =>
    fetch(`${origin}/ipc/event/next`, {
      method: 'POST',
      headers: withToken({ 'Content-Type': 'application/json' }),
      body: JSON.stringify({ after: 0 }),
      signal: AbortSignal.timeout(30_000),
    }).then((r) => r.text(), () => 'ended'));
  await sleep(1500);
  const began = performance.now();
  const normal = await ipc('app/name', {});
  const waited = Math.round(performance.now() - began);
  const stillOpen = sockets.filter((s) => !s.closedByDoor).length;
  clearInterval(trickle);
  check(normal.status === 200 && stillOpen === IDLE_CONNECTIONS + SLOW_CLIENTS,
    `with ${SLOW_CLIENTS} slow clients, ${IDLE_CONNECTIONS} idle connections and ${LONG_POLLS} long polls all still open, a normal request is answered in ${waited} ms`);
  for (const socket of sockets) socket.destroy();
  door.pollsEnded = Promise.all(polls);
}
{
  // Memory freed by the floods goes back; the allocator may keep a little for reuse.
  let now = memory().rss;
  for (let i = 0; i < 50 && now > start * (1 + MEMORY_MARGIN); i += 1) {
    await sleep(200);
    now = memory().rss;
  }
  check(now <= start * (1 + MEMORY_MARGIN), `after the floods the door holds ${Math.round(now / 1024)} MB, against ${Math.round(start / 1024)} MB before`);
}

// --- 8. SIGTERM with long polls and connections open ---
{
  const idle = net.connect(door.port, '127.0.0.1');
  idle.on('error', () => {});
  await sleep(200);
  const began = performance.now();
  door.child.kill('SIGTERM');
  const bound = sleep(3000).then(() => ({ code: 'still running' }));
  const ended = await Promise.race([door.exited, bound]);
  const took = Math.round(performance.now() - began);
  check(ended.code === 0, `SIGTERM stops the door with long polls and a connection open, exit ${ended.code} in ${took} ms`);
  idle.destroy();
  if (ended.code === 'still running') door.child.kill('SIGKILL');
  await door.pollsEnded;
}

rmSync(work, { recursive: true, force: true });
console.log(failures === 0 ? 'door security: all checks passed' : `door security: ${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
