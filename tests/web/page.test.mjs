// page.test.mjs: the page around the game: a clear message instead of a blank page where
// WebAssembly or WebGL is missing, the loading state, installability, and the quit screen.
// engines: chromium firefox webkit
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {readFileSync} from 'node:fs';
import {join} from 'node:path';

import {canvasMapping, decodePng, distance, engine, hex, openGame, phonePage, pixel, recordKey, returningRecord, run, siteDir,
        start} from './harness.mjs';

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

async function statusText(page) {
  return page.evaluate(() => document.getElementById('status-text').textContent);
}

test('without WebAssembly or WebGL 2 the page says so', async () => {
  for (const [hide, words] of [['WebAssembly', /WebAssembly/], ['webgl2', /WebGL 2/]]) {
    const {ctx, page, errors} = await phonePage(env);
    try {
      await page.addInitScript((what) => {
        if (what === 'WebAssembly') {
          delete window.WebAssembly;
        } else {
          const original = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
            return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
          };
        }
      }, hide);
      await page.goto(env.url());
      // A browser that names WebGL 2 but cannot make a context is told so once the game tries.
      await page.waitForFunction(() => !!numberMatch.failed);
      assert.match(await statusText(page), words);
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('status')).opacity), '1');
      // Automation gets a status with the reason, not a TypeError.
      const r = await page.evaluate(() => numberMatch.run('state'));
      assert.equal(r.status, 1);
      assert.match(r.err.join('\n'), words);
      assert.deepEqual(errors, []);
    } finally {
      await ctx.close();
    }
  }
});

// The page compiles the wasm as it arrives; a host that labels it otherwise still gets a game,
// from the bytes, and a wasm that does not come is said so instead of a loader without end.
test('the wasm under another type still starts the game, and a missing one is told', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const wasm = readFileSync(join(siteDir, 'numbermatch.wasm'));
  for (const [answer, plays] of [[{status: 200, contentType: 'application/octet-stream', body: wasm}, true],
                                 [{status: 404, contentType: 'text/plain', body: 'not found'}, false]]) {
    const {ctx, page, errors} = await phonePage(env);
    try {
      await page.route('**/numbermatch.wasm', (route) => route.fulfill(answer));
      await page.goto(env.url('automation=1&network=0'));
      const r = await page.evaluate(() => numberMatch.run('frames 5\nstate'));
      if (plays) {
        assert.equal(r.status, 0, r.err.join('\n'));
        assert.equal(JSON.parse(r.out[0]).panels.privacy, true);
        assert.deepEqual(errors, []);
      } else {
        assert.equal(r.status, 1);
        assert.match(r.err.join('\n'), /numbermatch\.wasm/);
        assert.match(await statusText(page), /游戏无法开始/);
      }
    } finally {
      await ctx.close();
    }
  }
});

test('a loading state shows until the first frame, then goes', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.url('automation=1&network=0'));
    assert.equal(await page.evaluate(() => document.getElementById('status').classList.contains('gone')) &&
                     await page.evaluate(() => numberMatch.firstFrameAt === undefined),
                 false, 'the loader is up while nothing is drawn');
    await page.evaluate(() => numberMatch.firstFrame);
    assert.equal(await page.evaluate(() => document.getElementById('status').classList.contains('gone')), true);
  } finally {
    await ctx.close();
  }
});

// Work longer than a frame on a slow phone (the audio context, the sounds made ahead) waits
// until nothing has been drawn for a while: the opening's frames are never held up by it.
// Chromium alone makes an audio context headless.
test('the audio context waits for the game to rest, and is made then', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.origin + '/version.txt');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
    await openGame(page, env.url('seed=7&network=0'));
    // The opening moves from its first frame on: not at rest, and no context yet.
    assert.deepEqual(await page.evaluate(() => [numberMatch.module._nm_at_rest(), numberMatch.audioState()]), [0, 'none']);
    await page.waitForFunction(() => numberMatch.audioState() !== 'none', null, {timeout: 30000});
    assert.equal(await page.evaluate(() => numberMatch.module._nm_at_rest()), 1, 'made while the game rests');
    // A tap draws again: no longer at rest.
    const box = await page.evaluate(() => {
      const r = document.querySelector('canvas').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await page.mouse.click(box[0], box[1]);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.equal(await page.evaluate(() => numberMatch.module._nm_at_rest()), 0);
  } finally {
    await ctx.close();
  }
});

test('the page is installable: manifest, icons, a worker in charge', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await openGame(page, env.url('automation=1&network=0'));
    const manifest = await (await fetch(env.origin + '/manifest.webmanifest')).json();
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    assert.ok(manifest.start_url && manifest.name && manifest.short_name);
    const sizes = [];
    for (const icon of manifest.icons) {
      const res = await fetch(env.origin + '/' + icon.src);
      assert.equal(res.headers.get('content-type'), 'image/png');
      const img = decodePng(Buffer.from(await res.arrayBuffer()));
      assert.equal(`${img.width}x${img.height}`, icon.sizes);
      sizes.push(icon.sizes + ' ' + icon.purpose);
    }
    assert.ok(sizes.includes('512x512 maskable') && sizes.includes('192x192 any'), sizes.join());
    const registered = await page.evaluate(async () => !!(await navigator.serviceWorker.ready).active);
    assert.equal(registered, true);
  } finally {
    await ctx.close();
  }
});

test('refusing consent ends the game with a way back in', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await openGame(page, env.url('automation=1&network=0'));
    const r = await run(page, 'frames 5\npress disagree\nframes 5\nstate');
    assert.equal(r.status, 0);
    assert.deepEqual(r.out, [], 'nothing runs after the game has ended');
    await page.waitForFunction(() => document.getElementById('status-text').textContent.includes('已退出'));
    assert.equal(await page.evaluate(() => document.querySelectorAll('#status button').length), 1);
  } finally {
    await ctx.close();
  }
});

test('a bad script line is refused whole, naming the line', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await openGame(page, env.url('automation=1&network=0'));
    const r = await run(page, 'frames 5\nstate\nfly away\nstate');
    assert.equal(r.status, 2);
    assert.deepEqual(r.out, [], 'nothing ran');
    assert.match(r.err.join('\n'), /^line 3: unknown command 'fly'/);
    // As natively, a refused script leaves no trace: not even the first-run record.
    assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), []);
    const next = await run(page, 'frames 5\nstate');
    assert.equal(next.status, 0, next.err.join('\n'));
    assert.equal(next.states[0].panels.privacy, true);
  } finally {
    await ctx.close();
  }
});

test('the game draws again after the browser takes its graphics away and gives them back', async () => {
  const {ctx, page, errors} = await phonePage(env);
  try {
    await openGame(page, env.url('seed=7&automation=1&network=0'));
    assert.equal((await run(page, 'frames 5\npress agree\nwait 4')).status, 0);
    // Each step waits for the browser's event, which a loaded machine sends well over 100 ms
    // later; the game's own listeners come first, so it has made its graphics again by then.
    const waited = await page.evaluate(async () => {
      const canvas = document.getElementById('canvas');
      const lose = canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      const event = (name) => new Promise((resolve) => {
        const timer = setTimeout(() => resolve(`no ${name} within 30 s`), 30000);
        canvas.addEventListener(name, () => {
          clearTimeout(timer);
          resolve('');
        }, {once: true});
      });
      const lost = event('webglcontextlost');
      lose.loseContext();
      const notLost = await lost;
      if (notLost) return notLost;
      // The browser allows the context back only once the lost event's dispatch is over.
      await new Promise((resolve) => setTimeout(resolve, 0));
      const restored = event('webglcontextrestored');
      lose.restoreContext();
      return await restored;
    });
    assert.equal(waited, '');
    const r = await run(page, 'state\nscreenshot web_restored.png');
    assert.equal(r.status, 0, r.err.join('\n'));
    const img = decodePng(r.screenshots['web_restored.png']);
    // The tutorial's first cell (an 8, slate) is drawn where it belongs.
    const [cx, cy] = r.states[0].cellCenters[0];
    const at = pixel(img, ...canvasMapping(img).pixel(cx - 36, cy + 36));
    assert.ok(distance(at, hex(0x4a5568)) <= 14, `cell pixel ${at}`);
    assert.deepEqual(errors, []);
  } finally {
    await ctx.close();
  }
});
