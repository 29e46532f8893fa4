import assert from 'node:assert/strict';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { inPage } from './harness/page.mjs';

const app = useApp();

test('window resize and move events reach their listeners through one shared loop', async (t) => {
  const { page, errors } = await app.openWithClient(t);
  const outcome = await inPage(page, async (bridge) => {
    const win = bridge.currentWindow();
    // The interface itself may move the window at start-up; wait for our own geometry.
    const waitFor = (subscribe, matches) =>
      new Promise((resolve) => {
        const unlisten = subscribe((value) => {
          if (matches(value)) {
            unlisten();
            resolve(value);
          }
        });
      });
    const resized = waitFor((h) => win.onResized(h), (s) => s.width === 1001 && s.height === 701);
    const moved = waitFor((h) => win.onMoved(h), (p) => p.x === 41 && p.y === 31);
    const runningWhileListening = bridge.hostEvents.isRunning;
    await win.setSize(new bridge.PhysicalSize(1001, 701));
    await win.setPosition(new bridge.PhysicalPosition(41, 31));
    const [size, position] = await Promise.all([resized, moved]);
    const inner = await win.innerSize();
    return {
      runningWhileListening,
      size: [size.constructor.name, size.width, size.height],
      position: [position.x, position.y],
      inner: [inner.width, inner.height],
      runningAfterwards: bridge.hostEvents.isRunning,
    };
  });
  assert.deepEqual(outcome, {
    value: {
      runningWhileListening: true,
      size: ['PhysicalSize', 1001, 701],
      position: [41, 31],
      inner: [1001, 701],
      runningAfterwards: false,
    },
  });
  assert.deepEqual(errors, []);
});

test('the key-value store keeps structured values in its file across page loads', async (t) => {
  const record = { width: 1200, height: 800, x: 10, y: -20, maximized: false };
  const first = await app.openWithClient(t);
  const saved = await inPage(first.page, async (bridge, value) => {
    const store = await bridge.Store.load('e2e-settings.json');
    await store.set('window-state', value);
    await store.set('__migration_complete', true);
    await store.save();
    return { keys: (await store.keys()).sort(), length: await store.length() };
  }, record);
  assert.deepEqual(saved, { value: { keys: ['__migration_complete', 'window-state'], length: 2 } });

  const dataFolder = path.join(app.server.home, '.local', 'share');
  const [appFolder] = await readdir(dataFolder);
  const onDisk = JSON.parse(await readFile(path.join(dataFolder, appFolder, 'e2e-settings.json'), 'utf8'));
  assert.deepEqual(onDisk, { 'window-state': record, __migration_complete: true });

  const second = await app.openWithClient(t);
  const reread = await inPage(second.page, async (bridge) => {
    const store = await bridge.Store.load('e2e-settings.json');
    return { state: await store.get('window-state'), missing: (await store.get('nothing')) ?? 'absent', has: await store.has('nothing') };
  });
  assert.deepEqual(reread, { value: { state: record, missing: 'absent', has: false } });
});
