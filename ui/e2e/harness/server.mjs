import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { repoRoot, uiDir } from './paths.mjs';

const START_TIMEOUT_MS = 15_000;
const STOP_TIMEOUT_MS = 3_000;

export function cliPath() {
  return process.env.VELLORA_CLI
    ? path.resolve(process.env.VELLORA_CLI)
    : path.resolve(uiDir, '../build/bin/vellora-cli');
}

/**
 * Starts the real headless door (`vellora-cli serve --port 0`, with the routes that script its
 * dialogs and launches) with a fresh home and data folder, and waits for the URL it prints
 * first. Nothing is built here.
 */
export async function startServer() {
  const home = await mkdtemp(path.join(tmpdir(), 'vellora-e2e-'));
  const child = spawn(cliPath(), ['serve', '--port', '0', '--test-routes'], {
    cwd: repoRoot,
    env: { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, '.local', 'share') },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  // Should the test process die without its hooks running, the server must not outlive it.
  const killOnExit = () => child.kill('SIGKILL');
  process.on('exit', killOnExit);

  let stderr = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));

  const stop = async () => {
    process.off('exit', killOnExit);
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), STOP_TIMEOUT_MS);
      await exited;
      clearTimeout(timer);
    }
    await rm(home, { recursive: true, force: true });
  };

  try {
    const line = await firstLine(child, exited, () => stderr);
    const url = new URL(line);
    const token = new URLSearchParams(url.hash.slice(1)).get('token');
    if (!token) throw new Error(`vellora-cli serve printed no token: ${line}`);
    return { url: url.href, origin: url.origin, token, home, stderr: () => stderr, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

function firstLine(child, exited, stderr) {
  const lines = createInterface({ input: child.stdout });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error(`vellora-cli serve printed nothing in ${START_TIMEOUT_MS} ms\n${stderr()}`)),
      START_TIMEOUT_MS,
    );
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(new Error(`cannot start ${cliPath()}: ${error.message}`));
    });
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`vellora-cli serve ended (${signal ?? code}) before printing its URL\n${stderr()}`));
    });
    lines.once('line', (line) => {
      clearTimeout(timer);
      resolve(line.trim());
    });
  });
}

/** Queues the answers of the next native dialogs: a path, a list of paths, or null. */
export async function queueDialogs(server, answers) {
  const response = await fetch(`${server.origin}/__test/dialogs`, {
    method: 'POST',
    headers: { 'X-Vellora-Token': server.token, 'Content-Type': 'application/json' },
    body: JSON.stringify({ open: answers.open ?? [], save: answers.save ?? [] }),
  });
  if (!response.ok) throw new Error(`queueing dialog answers failed: ${response.status} ${await response.text()}`);
}

/** Hands the server a later start's command line, as `vellora ARGS...` started in `cwd` would. */
export async function launchFiles(server, args, cwd = server.home) {
  const response = await fetch(`${server.origin}/__test/launch`, {
    method: 'POST',
    headers: { 'X-Vellora-Token': server.token, 'Content-Type': 'application/json' },
    body: JSON.stringify({ args, cwd }),
  });
  if (!response.ok) throw new Error(`handing over a launch failed: ${response.status} ${await response.text()}`);
}

/** The engine's counts of what it holds (`{sessions, files, documents, ..., jobs, openDescriptors}`). */
export async function handleCounts(server) {
  const response = await fetch(`${server.origin}/__test/handles`, { headers: { 'X-Vellora-Token': server.token } });
  if (!response.ok) throw new Error(`reading the handle counts failed: ${response.status} ${await response.text()}`);
  return response.json();
}

/**
 * Polls the handle counts until the fields of `expected` have those values, and answers the last
 * counts read: releases travel after the screen has moved on, so they are waited for, up to
 * `timeoutMs`.
 */
export async function settledHandleCounts(server, expected, timeoutMs = 15_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const counts = await handleCounts(server);
    const settled = Object.entries(expected).every(([name, value]) => counts[name] === value);
    if (settled || Date.now() > deadline) return counts;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
