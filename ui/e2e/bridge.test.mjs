import assert from 'node:assert/strict';
import { request } from 'node:http';
import { statSync } from 'node:fs';
import { symlink, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, test } from 'node:test';
import { useApp } from './harness/app.mjs';
import { LETTER, writePdf } from './harness/fixtures.mjs';
import { inPage } from './harness/page.mjs';
import { queueDialogs } from './harness/server.mjs';

const app = useApp();

describe('entry document', () => {
  test('the entry page loads and renders its root', async (t) => {
    const { page, errors, response } = await app.open(t);
    assert.equal(response.status(), 200);
    await page.locator('#root > *').first().waitFor();
    assert.deepEqual(errors, []);
  });

  test('a route of the interface is answered with the entry document', async (t) => {
    const { page, errors, response } = await app.open(t, '/crop');
    assert.equal(response.status(), 200);
    assert.match(await response.text(), /<div id="root"><\/div>/);
    await page.locator('#root > *').first().waitFor();
    assert.deepEqual(errors, []);
  });
});

describe('front door', () => {
  const status = async (url, headers = {}) => (await fetch(url, { headers })).status;

  test('host and engine calls need the token header; a cookie or query does not count', async () => {
    const { origin, token } = app.server;
    const call = (suffix, headers = {}) =>
      fetch(`${origin}/ipc/app/name${suffix}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', ...headers },
        body: '{}',
      }).then((answer) => answer.status);
    assert.equal(await call(''), 403);
    assert.equal(await call('', { 'X-Vellora-Token': `not-${token}` }), 403);
    assert.equal(await call('', { Cookie: `vellora_token=${token}` }), 403);
    assert.equal(await call(`?token=${token}`), 403);
    assert.equal(await call('', { 'X-Vellora-Token': token }), 200);
    // The interface files hold no secret.
    assert.equal(await status(`${origin}/`), 200);
  });

  test('the page keeps the token for its tab: a reload still reaches the host', async (t) => {
    const { page } = await app.openWithClient(t);
    assert.doesNotMatch(page.url(), /token/);
    await page.reload();
    const name = await inPage(page, (bridge) => bridge.app.getName());
    assert.equal(typeof name.value, 'string');
  });

  test('refuses a Host header that does not name the loopback server', async () => {
    const { origin, token } = app.server;
    const answer = await new Promise((resolve, reject) => {
      const req = request(`${origin}/`, { headers: { Host: 'vellora.example', 'X-Vellora-Token': token } }, (res) => {
        res.resume();
        resolve(res.statusCode);
      });
      req.on('error', reject);
      req.end();
    });
    assert.ok(answer >= 400, `answered ${answer}`);
  });
});

describe('grant and scope', () => {
  test('an operation outside the grant is refused and the host keeps answering', async (t) => {
    const { page } = await app.openWithClient(t);
    const refused = await inPage(page, (bridge) => bridge.invoke('shell', 'execute', { program: 'sh', args: ['-c', 'id'] }));
    assert.equal(refused.status, 403);
    assert.ok(refused.error, 'the refusal carries a message');

    const name = await inPage(page, (bridge) => bridge.app.getName());
    assert.equal(typeof name.value, 'string');
    assert.ok(name.value.length > 0);
  });

  test('reads outside the file-system scope are refused, also through a symbolic link', async (t) => {
    const { page } = await app.openWithClient(t);
    const inside = path.join(app.server.home, 'inside.txt');
    const link = path.join(app.server.home, 'hostname-link');
    await writeFile(inside, 'inside the scope');
    await symlink('/etc/hostname', link);

    const allowed = await inPage(page, (bridge, p) => bridge.fs.readTextFile(p), inside);
    assert.deepEqual(allowed, { value: 'inside the scope' });
    for (const target of ['/etc/hostname', link, `${app.server.home}/../../etc/hostname`]) {
      const refused = await inPage(page, (bridge, p) => bridge.fs.readFile(p).then((b) => b.length), target);
      assert.equal(refused.status, 403, `${target}: ${JSON.stringify(refused)}`);
    }
  });
});

describe('engine round trip', () => {
  test('a PDF picked in the open dialog is loaded and its first page rendered', async (t) => {
    const { page, errors } = await app.openWithClient(t);
    const pdf = await writePdf(path.join(app.server.home, 'letter.pdf'), [LETTER, { width: 300, height: 200 }]);
    await queueDialogs(app.server, { open: [pdf] });

    const outcome = await inPage(page, async (bridge) => {
      const picked = await bridge.dialogs.open({ title: 'Select PDF File', filters: [{ name: 'PDF Files', extensions: ['pdf'] }] });
      const file = await bridge.files.openPath(picked);
      const doc = await bridge.documents.load(file.fileId);
      const image = await doc.render(1);
      const bitmap = await createImageBitmap(image.blob);
      const dimensions = await doc.pageDimensions(2);
      return {
        picked,
        file: { name: file.name, size: file.size, type: file.type },
        pageCount: doc.pageCount,
        image: { width: image.width, height: image.height, type: image.blob.type },
        decoded: { width: bitmap.width, height: bitmap.height },
        dimensions,
      };
    });

    assert.equal(outcome.error, undefined, outcome.error);
    assert.deepEqual(outcome.value, {
      picked: pdf,
      file: { name: 'letter.pdf', size: statSync(pdf).size, type: 'application/pdf' },
      pageCount: 2,
      image: { width: 918, height: 1188, type: 'image/png' },
      decoded: { width: 918, height: 1188 },
      dimensions: { width: 300, height: 200, rotation: 0 },
    });
    assert.deepEqual(errors, []);
  });

  test('a file that is not a PDF fails with the load message', async (t) => {
    const { page } = await app.openWithClient(t);
    const fake = path.join(app.server.home, 'fake.pdf');
    await writeFile(fake, 'this is plain text, not a PDF');
    const outcome = await inPage(page, async (bridge, p) => {
      const file = await bridge.files.openPath(p);
      return bridge.documents.load(file.fileId);
    }, fake);
    assert.equal(outcome.status, 422);
    assert.match(outcome.error, /^Failed to load PDF: ./);
  });

  test('leaving the page ends its session and frees its handles', async (t) => {
    const { page } = await app.openWithClient(t);
    const pdf = await writePdf(path.join(app.server.home, 'session.pdf'));
    const { value } = await inPage(page, async (bridge, p) => {
      const file = await bridge.files.openPath(p);
      const doc = await bridge.documents.load(file.fileId);
      return { session: bridge.sessionId(), documentId: doc.documentId };
    }, pdf);
    const pagesOfDocument = () =>
      fetch(`${app.server.origin}/api/documents/${value.documentId}/pages`, {
        headers: { 'X-Vellora-Token': app.server.token, 'X-Vellora-Session': value.session },
      }).then((r) => r.status);
    assert.equal(await pagesOfDocument(), 200);

    await page.goto('about:blank');
    let answer = 200;
    for (let attempt = 0; attempt < 50 && answer === 200; attempt++) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      answer = await pagesOfDocument();
    }
    assert.equal(answer, 404);
  });
});
