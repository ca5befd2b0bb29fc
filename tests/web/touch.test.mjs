// touch.test.mjs: real touches on the canvas (the browser's own input events, through the page's
// pointer handling and the letterbox mapping) pick and remove a pair and press a button. WebKitGTK's
// driver delivers a touch as a mouse pointer, the others as touch.
// engines: chromium firefox webkit
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {engine, openGame, phone, phonePage, recordKey, returningRecord, run, start} from './harness.mjs';

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

// Live frames run on the browser's clock: wait until the state shows what is wanted.
async function until(page, what, test) {
  for (let i = 0; i < 100; ++i) {
    const s = (await run(page, 'state')).states[0];
    if (test(s)) return s;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail('timed out waiting for ' + what);
}

test('touches select and remove a pair and press the settings button', async () => {
  const {ctx, page, errors} = await phonePage(env);
  try {
    await openGame(page, env.url('seed=7&network=0'));
    // Consent by script, then the tutorial's first board: 8 _ 3 / 5 5 7 / 8 6 4.
    assert.equal((await run(page, 'press agree\nwait 4')).status, 0);
    const board = await until(page, 'the first board', (s) => s.totalCells === 9 && s.guide.hand);
    const at = (i) => page.evaluate(([x, y]) => numberMatch.clientPoint(x, y), board.cellCenters[i]);

    await page.touchPath([await at(3)]);
    await until(page, 'cell 3 picked', (s) => s.selected === 3);
    await page.touchPath([await at(4)]);
    const removed = await until(page, 'the pair removed', (s) => s.cells[3] === 0 && s.cells[4] === 0);
    assert.equal(removed.selected, -1);
    assert.ok(removed.sounds.includes('Eliminate'), JSON.stringify(removed.sounds));

    // A finger that slides away is a drag, not a tap.
    const a = await at(7), b = await at(8);
    await page.touchPath([0, 1, 2, 3, 4, 5].map((k) => ({x: a.x + (b.x - a.x) * k / 5, y: a.y + 60 * k / 5})));
    await new Promise((r) => setTimeout(r, 200));
    assert.equal((await run(page, 'state')).states[0].selected, -1);

    // The gear opens the settings panel.
    const gear = await page.evaluate(() => numberMatch.controlPoint('settings'));
    assert.ok(gear, 'the settings button is on screen');
    await page.touchPath([gear]);
    await until(page, 'the settings panel', (s) => s.panels.settings);
    assert.deepEqual(errors, []);
  } finally {
    await ctx.close();
  }
});

test('the page does not scroll, zoom or select text while playing', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await openGame(page, env.url('seed=7&automation=1&network=0'));
    const style = await page.evaluate(() => {
      const c = getComputedStyle(document.getElementById('canvas'));
      const b = getComputedStyle(document.body);
      // WebKit knows the selection switch only by its prefixed name.
      return {canvasTouch: c.touchAction, bodyTouch: b.touchAction, select: b.userSelect ?? b.webkitUserSelect,
              position: b.position, overflow: getComputedStyle(document.documentElement).overflow,
              viewport: document.querySelector('meta[name=viewport]').content,
              scrollable: document.documentElement.scrollHeight > innerHeight};
    });
    assert.equal(style.canvasTouch, 'none');
    assert.equal(style.bodyTouch, 'none');
    assert.equal(style.select, 'none');
    assert.equal(style.position, 'fixed');
    assert.equal(style.overflow, 'hidden');
    assert.match(style.viewport, /user-scalable=no/);
    assert.equal(style.scrollable, false);
    // The canvas backing store follows the device pixel ratio.
    const size = await page.evaluate(() => [canvas.width, canvas.height]);
    const {width, height, deviceScaleFactor} = env.viewport;
    assert.deepEqual(size, [width * deviceScaleFactor, height * deviceScaleFactor]);
  } finally {
    await ctx.close();
  }
});

// A real touch with nothing evaluated in the page before it (an evaluation lends the page a user
// gesture, and a touch's pointerdown carries none): the touch alone starts the sound, and the
// audio context says it runs, in a browser that demands a gesture as phones do.
test('a first real touch starts the sound', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const strict = await start({args: ['--autoplay-policy=user-gesture-required']});
  const ctx = await strict.browser.newContext(phone);
  try {
    const other = await ctx.newPage();
    await other.goto(strict.origin + '/version.txt');
    await other.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
    await other.close();
    const {page} = await phonePage(strict, {context: ctx});
    // The game logs the record it read (verbose=1): it is running.
    const running = new Promise((resolve) => {
      page.on('console', (m) => { if (m.text().includes('privacyPass')) resolve(); });
    });
    await page.goto(strict.url('seed=7&network=0&verbose=1'));
    await running;
    await new Promise((r) => setTimeout(r, 500));
    await page.touchPath([{x: 195, y: 30}]);  // the score area: no sound of its own
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await page.evaluate(() => numberMatch.audioState()), 'running');
  } finally {
    await ctx.close();
    await strict.close();
  }
});
