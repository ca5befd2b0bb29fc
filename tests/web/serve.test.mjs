// serve.test.mjs: the page's server started as scripts/play starts it: a busy, bad or foreign
// port or address gives one line naming it, why, and what to give instead, and status 2; a free
// port serves. No browser is needed.
// engines: chromium
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {after, test} from 'node:test';
import {fileURLToPath} from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = mkdtempSync(join(tmpdir(), 'nm_serve_'));
writeFileSync(join(site, 'index.html'), '<p>hi</p>');
after(() => rmSync(site, {recursive: true, force: true}));

// Runs the server until it exits, or until it prints its first address (then stops it).
function serveCli(args, env = {}) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [join(root, 'web', 'serve.mjs'), site, ...args],
                        {env: {...process.env, ...env}});
    let out = '', err = '';
    const timer = setTimeout(() => child.kill(), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('http://')) child.kill();
    });
    child.stderr.on('data', (d) => (err += d));
    child.on('exit', (status, signal) => {
      clearTimeout(timer);
      resolve({status, signal, out, err});
    });
  });
}

function listening() {
  return new Promise((resolve) => {
    const s = createServer().listen(0, '127.0.0.1', () => resolve(s));
  });
}

test('a port that cannot be served on gives one line and status 2', async () => {
  const busy = await listening();
  const taken = String(busy.address().port);
  try {
    const cases = [
      {args: [taken, '127.0.0.1'], says: [`port ${taken}`, 'in use', 'scripts/play web PORT']},
      {args: ['abc', '127.0.0.1'], says: [`'abc'`, 'not a port number', 'scripts/play web PORT']},
      {args: ['70000', '127.0.0.1'], says: [`'70000'`, 'not a port number']},
      {args: ['-1', '127.0.0.1'], says: [`'-1'`, 'not a port number']},
      {args: ['0x50', '127.0.0.1'], says: [`'0x50'`, 'not a port number']},
      // An address of the documentation range, which no machine of ours has.
      {args: ['0', '192.0.2.1'], says: ['192.0.2.1', "not one of this machine's"]},
    ];
    for (const c of cases) {
      const r = await serveCli(c.args, {NM_SERVE_COMMAND: 'scripts/play web'});
      const what = c.args.join(' ');
      assert.equal(r.status, 2, `${what}: ${r.err}`);
      assert.equal(r.out, '', what);
      const lines = r.err.trim().split('\n');
      assert.equal(lines.length, 1, `${what}: ${r.err}`);
      for (const s of c.says) assert.ok(lines[0].includes(s), `${what}: ${lines[0]} lacks ${s}`);
    }
  } finally {
    busy.close();
  }
});

test('without the play script the advice names the server itself', async () => {
  const r = await serveCli(['abc', '127.0.0.1'], {NM_SERVE_COMMAND: ''});
  assert.equal(r.status, 2);
  assert.match(r.err, /choose another: node web\/serve\.mjs SITE_FOLDER PORT \(0 picks a free one\)\n$/);
});

test('a free port serves and prints its address', async () => {
  const r = await serveCli(['0', '127.0.0.1']);
  assert.equal(r.err, '');
  assert.match(r.out, /on this machine: +http:\/\/localhost:[1-9][0-9]*\//);
});
