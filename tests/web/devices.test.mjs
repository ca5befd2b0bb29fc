// devices.test.mjs: the page's sound, vibration and score service: Web Audio plays the clips once
// the first touch has unlocked it, navigator.vibrate buzzes on taps, both honour the settings'
// switches, and the leaderboard requests go through fetch with failures logged as on the desktop.
import assert from 'node:assert/strict';
import {createServer} from 'node:http';
import {after, before, test} from 'node:test';

import {openGame, phonePage, recordKey, returningRecord, run, start} from './harness.mjs';

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

// Counts what reaches the browser's sound and vibration calls.
function recordDevices() {
  window.nmDevices = {vibrations: [], sounds: 0};
  navigator.vibrate = (ms) => {
    window.nmDevices.vibrations.push(ms);
    return true;
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...args) {
    ++window.nmDevices.sounds;
    return start.apply(this, args);
  };
}

async function touch(ctx, page, point) {
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...point, id: 1}]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

async function withRecord(page, record) {
  await page.goto(env.origin + '/version.txt');
  await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, record]);
}

test('taps sound and vibrate, and the switches silence both', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.addInitScript(recordDevices);
    await withRecord(page, returningRecord);
    await openGame(page, env.url('seed=7&network=0'));
    // The first touch unlocks audio (on a spot with nothing under it).
    await touch(ctx, page, await page.evaluate(() => numberMatch.clientPoint(540, 200)));
    let r = await run(page, 'wait 3\ndeal 3 1 2 3 4 5 6\ntap 0\ntap 1\nwait 0.5\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    let devices = await page.evaluate(() => window.nmDevices);
    assert.deepEqual(devices.vibrations, r.states[0].vibrations);
    assert.ok(devices.vibrations.length >= 2 && devices.vibrations.every((ms) => ms > 0));
    assert.ok(r.states[0].sounds.length > 0);
    assert.ok(devices.sounds >= r.states[0].sounds.length, `${devices.sounds} sources started`);

    r = await run(page, 'press settings\nwait 1\npress audio\npress vibrate\nwait 0.5\npress close\n' +
                            'wait 1\nstate\ndeal 3 1 2 3 4 5 6\ntap 0\ntap 1\nwait 0.5\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    assert.equal(r.states[1].record.audioOn, false);
    assert.equal(r.states[1].record.vibrateOn, false);
    const before = devices;
    devices = await page.evaluate(() => window.nmDevices);
    assert.deepEqual(r.states[1].vibrations, []);
    assert.equal(devices.vibrations.length, before.vibrations.length + r.states[0].vibrations.length,
                 'no vibration after the switch');
    assert.deepEqual(r.states[1].sounds, []);
  } finally {
    await ctx.close();
  }
});

test('without a vibration call the game plays on silently', async () => {
  const {ctx, page, errors} = await phonePage(env);
  try {
    await page.addInitScript(() => { delete Navigator.prototype.vibrate; });
    await withRecord(page, returningRecord);
    await openGame(page, env.url('seed=7&automation=1&network=0'));
    const r = await run(page, 'wait 3\ndeal 3 1 9 3 4 5 6\ntap 0\ntap 1\nwait 0.5\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    assert.equal(r.states[0].cells[0], 0, 'the pair is removed');
    assert.deepEqual(r.states[0].vibrations, [20, 20], 'asked for, and quietly not done');
    assert.deepEqual(errors, []);
  } finally {
    await ctx.close();
  }
});

// A score service on loopback that lets the page's origin call it.
async function scoreService(status) {
  const seen = [];
  const server = createServer((req, res) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => {
      const cors = {'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'Content-Type'};
      if (req.method === 'OPTIONS') return res.writeHead(204, cors).end();
      seen.push(`${req.method} ${req.url} ${body} ${req.headers['content-type'] || ''}`.trim());
      if (req.url.startsWith('/big')) {
        // Far more than any answer the game keeps.
        res.writeHead(200, {...cors, 'Content-Type': 'application/json'});
        const chunk = Buffer.alloc(1 << 20, 'x');
        for (let i = 0; i < 20; ++i) res.write(chunk);
        return res.end();
      }
      res.writeHead(req.method === 'GET' ? status : 200, {...cors, 'Content-Type': 'application/json'});
      res.end(req.method === 'GET' ? '[{"player":"ann","score":7}]' : '{"ok":true}');
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return {seen, url: `http://127.0.0.1:${server.address().port}`, close: () => server.close()};
}

test('the leaderboard reads and posts through fetch; failures are logged errors', async () => {
  const ok = await scoreService(200), missing = await scoreService(404);
  try {
    for (const [service, path] of [[ok, '/leaderboard'], [missing, '/leaderboard'], [ok, '/big']]) {
      const {ctx, page, consoleLines} = await phonePage(env);
      try {
        await withRecord(page, returningRecord);
        await openGame(page, env.url(`seed=3&verbose=1&leaderboard=${encodeURIComponent(service.url + path)}`));
        const r = await run(page, 'wait 2\ndebug leaderboard\nwait 1\nstate');
        assert.equal(r.status, 0, r.err.join('\n'));
        // Answers arrive between slices of the script, on the browser's event loop.
        await page.waitForFunction(() => true);
        const s = (await run(page, 'wait 1\nstate')).states[0];
        const logs = [...r.states[0].log, ...s.log];
        if (service === missing) {
          assert.deepEqual(logs, [{level: 'error', text: 'HTTP/1.1 404 Not Found'}]);
        } else if (path === '/big') {
          assert.deepEqual(logs, []);
          assert.ok(!consoleLines.some((l) => l.length > 70000), 'no answer logged whole');
        } else {
          assert.deepEqual(logs, []);
          assert.ok(consoleLines.some((l) => l.includes('[{"player":"ann","score":7}]')), consoleLines.join('\n'));
          assert.ok(consoleLines.some((l) => l.includes('{"ok":true}')));
        }
      } finally {
        await ctx.close();
      }
    }
    assert.deepEqual(ok.seen.filter((l) => l.startsWith('POST')),
                     ['POST /leaderboard {"player":"test","score":100} application/json',
                      'POST /big {"player":"test","score":100} application/json']);
  } finally {
    ok.close();
    missing.close();
  }
});

test('an unreachable score service is a connection error in the log', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await withRecord(page, returningRecord);
    // A port nothing listens on.
    await openGame(page, env.url('seed=3&leaderboard=' + encodeURIComponent('http://127.0.0.1:9/leaderboard')));
    let logs = [];
    for (let i = 0; i < 40 && logs.length === 0; ++i)
      logs = (await run(page, 'wait 0.1\nstate')).states[0].log;
    assert.deepEqual(logs, [{level: 'error', text: 'Cannot connect to destination host'}]);
  } finally {
    await ctx.close();
  }
});
