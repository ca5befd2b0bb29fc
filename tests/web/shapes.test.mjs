// shapes.test.mjs: the game on five screens (three phones, a tablet, a phone on its side), each
// screenshot kept and checked for pixels: the canvas takes the screen's shape, the board spans
// the width, a finger can hit every control, the HUD sits below a notch and the item bar above
// the home indicator; a phone on its side is asked to turn upright.
import assert from 'node:assert/strict';
import {mkdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {canvasMapping, decodePng, distance, hex, openGame, pixel, recordKey, returningRecord, run,
        screenshotDir, start} from './harness.mjs';

const background = hex(0x1e2430);
const cellColors = [0x283042, 0x1f6fb2, 0xc2410c, 0x0f7b5f, 0x7e3fa8, 0x9a6a08, 0xb8185a, 0x4b6e12,
                    0x4a5568, 0x3f3a9e].map(hex);

const screens = [
  {name: 'phone_390x844', width: 390, height: 844, dpr: 3, notch: [47, 0, 34, 0]},
  {name: 'phone_360x740', width: 360, height: 740, dpr: 2},
  {name: 'phone_412x915', width: 412, height: 915, dpr: 2.625},
  {name: 'tablet_820x1180', width: 820, height: 1180, dpr: 2},
];

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

async function open(s, record, query = '') {
  const ctx = await env.browser.newContext({viewport: {width: s.width, height: s.height},
                                            deviceScaleFactor: s.dpr, isMobile: true, hasTouch: true});
  const page = await ctx.newPage();
  if (record) {
    await page.goto(env.origin + '/version.txt');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, record]);
  }
  const notch = s.notch ? `&safearea=${s.notch.join(',')}` : '';
  await openGame(page, env.url(`seed=7&automation=1&network=0${notch}${query}`));
  return {ctx, page};
}

const rectOf = (page, name) => page.evaluate((n) => numberMatch.controlRect(n), name);

function assertTarget(rect, name, s) {
  assert.ok(rect, `${name} on screen`);
  assert.ok(rect.width >= 44 && rect.height >= 44,
            `${s.name} ${name}: ${rect.width.toFixed(1)} x ${rect.height.toFixed(1)} CSS px`);
}

function near(actual, want, tolerance, what) {
  assert.ok(distance(actual, want) <= tolerance, `${what}: pixel ${actual} want ${want}`);
}

for (const s of screens) {
  test(`a board on ${s.name}`, async () => {
    const {ctx, page} = await open(s, returningRecord);
    try {
      const r = await run(page, `wait 4\nstate\nscreenshot web_${s.name}.png`);
      assert.equal(r.status, 0, r.err.join('\n'));
      const [board] = r.states;
      const img = decodePng(r.screenshots[`web_${s.name}.png`]);
      assert.deepEqual([img.width, img.height], [Math.round(s.width * s.dpr), Math.round(s.height * s.dpr)]);
      const m = canvasMapping(img);
      assert.equal(board.canvas[0], 1080);
      assert.ok(Math.abs(board.canvas[1] - m.height) < 0.01, `canvas ${board.canvas}, want ${m.height}`);
      const cssPerUnit = m.scale / s.dpr;

      // The background to every edge.
      for (const [x, y] of [[1, 1], [img.width - 2, 1], [1, img.height - 2], [img.width - 2, img.height - 2],
                            [1, img.height >> 1], [img.width - 2, img.height >> 1]])
        near(pixel(img, x, y), background, 6, `${s.name} edge ${x},${y}`);

      // The 6-column board spans the width like a 9-column one: 1,000 units, cells of 155.
      assert.equal(board.cols, 6);
      const [wx, wy, ww, wh] = board.boardWindow;
      assert.ok(Math.abs(ww - 1000) < 1 && Math.abs(wx - 40) < 1, `window ${board.boardWindow}`);
      const tile = (board.cellCenters[1][0] - board.cellCenters[0][0] - 10) * cssPerUnit;
      if (s.width <= 412) assert.ok(tile >= 48, `${s.name}: stage-1 tile ${tile.toFixed(1)} CSS px`);
      board.cells.forEach((v, i) => {
        if (v === 0) return;
        const [cx, cy] = board.cellCenters[i];
        near(pixel(img, ...m.pixel(cx - 50, cy + 50)), cellColors[v], 14, `${s.name} cell ${i}`);
      });

      // Targets, and nothing overlapping: the score block above the window, the item bar below.
      const names = ['settings', 'tips', 'expand', 'hammer'];
      const rects = {};
      for (const n of names) {
        rects[n] = await rectOf(page, n);
        assertTarget(rects[n], n, s);
      }
      const windowTop = (m.height - (wy + wh)) * cssPerUnit, windowBottom = (m.height - wy) * cssPerUnit;
      const offsetCss = (s.height - m.height * cssPerUnit) / 2;
      for (const n of ['tips', 'expand', 'hammer'])
        assert.ok(rects[n].y > windowBottom + offsetCss, `${s.name} ${n} below the board`);
      assert.ok(rects.settings.y + rects.settings.height < windowTop + offsetCss, `${s.name} gear above the board`);
      // The covered edges: the gear below the top inset, the item bar above the bottom one, and
      // the title row's band under the notch holds only the background.
      const [top, , bottom] = s.notch || [0, 0, 0, 0];
      assert.ok(rects.settings.y >= top, `${s.name} gear top ${rects.settings.y}`);
      for (const n of ['tips', 'expand', 'hammer'])
        assert.ok(rects[n].y + rects[n].height <= s.height - bottom, `${s.name} ${n} bottom`);
      if (top > 0) {
        for (let y = 0; y < top * s.dpr; y += 4)
          for (let x = 0; x < img.width; x += 8)
            near(pixel(img, x, y), background, 6, `${s.name} under the notch at ${x},${y}`);
      }

      // The settings card's controls.
      const p = await run(page, `press settings\nwait 0.6\nscreenshot web_${s.name}_settings.png`);
      assert.equal(p.status, 0, p.err.join('\n'));
      for (const n of ['audio', 'vibrate', 'restart', 'close'])
        assertTarget(await rectOf(page, n), n, s);
    } finally {
      await ctx.close();
    }
  });
}

// Covered edges that no phone has (endless, larger than the screen, not numbers) still leave a
// game to play: the board window a real size, the gear and the item bar on the screen.
test('covered edges beyond the screen leave a usable game', async () => {
  const s = screens[0];
  const cases = ['Infinity,0,Infinity,0', '100000,0,100000,0', '0,0,900,0', '-Infinity,NaN,1e309,x'];
  for (const [i, given] of cases.entries()) {
    const ctx = await env.browser.newContext({viewport: {width: s.width, height: s.height},
                                              deviceScaleFactor: s.dpr, isMobile: true, hasTouch: true});
    try {
      const page = await ctx.newPage();
      await page.goto(env.origin + '/version.txt');
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
      await openGame(page, env.url(`seed=7&automation=1&network=0&safearea=${given}`));
      const r = await run(page, `wait 4\nstate\nscreenshot web_phone_390x844_covered_${i}.png`);
      assert.equal(r.status, 0, r.err.join('\n'));
      const [wx, wy, ww, wh] = r.states[0].boardWindow;
      assert.ok([wx, wy, ww, wh].every(Number.isFinite), `${given}: window ${r.states[0].boardWindow}`);
      assert.ok(wh >= 600, `${given}: the board window is ${wh} units tall`);
      for (const n of ['settings', 'tips', 'expand', 'hammer']) {
        const rect = await rectOf(page, n);
        assert.ok(rect && rect.y >= 0 && rect.y + rect.height <= s.height,
                  `${given}: ${n} at ${JSON.stringify(rect)}, the screen is ${s.height} px tall`);
      }
    } finally {
      await ctx.close();
    }
  }
});

test('consent and game over take a finger, and a long board shows more rows, on a notched phone', async () => {
  const s = screens[0];
  let {ctx, page} = await open(s, null);
  try {
    const r = await run(page, 'wait 1.5\nscreenshot web_phone_390x844_consent.png');
    assert.equal(r.status, 0, r.err.join('\n'));
    for (const n of ['agree', 'disagree'])
      assertTarget(await rectOf(page, n), n, s);
  } finally {
    await ctx.close();
  }
  ({ctx, page} = await open(s, returningRecord));
  try {
    const r = await run(page, [
      'wait 4', `deal 9 ${Array(180).fill(1).join(' ')}`, 'wait 2', 'state',
      'screenshot web_phone_390x844_long.png',
      'deal 4 1 2 3 4', ...Array(5).fill('press expand\nwait 2.5'),
      'deal 3 5 5 1 2 4 2', 'tap 0', 'tap 1', 'wait 3', 'state', 'screenshot web_phone_390x844_game_over.png',
    ].join('\n'));
    assert.equal(r.status, 0, r.err.join('\n'));
    const [long, over] = r.states;
    assert.equal(long.cols, 9);
    const share = long.boardWindow[3] / long.canvas[1];
    assert.ok(share >= 0.55, `the long board's window is ${(share * 100).toFixed(1)} % of the screen`);
    mkdirSync(screenshotDir, {recursive: true});
    writeFileSync(join(screenshotDir, 'figures_390x844.json'),
                  JSON.stringify({windowShare: share, canvas: long.canvas, boardWindow: long.boardWindow}));
    assert.equal(over.panels.finish, true);
    assertTarget(await rectOf(page, 'finish'), 'finish', s);
  } finally {
    await ctx.close();
  }
});

test('a phone on its side is asked to turn upright', async () => {
  const s = {name: 'phone_844x390', width: 844, height: 390, dpr: 3};
  const {ctx, page} = await open(s, returningRecord);
  try {
    const shown = await page.evaluate(() => {
      const r = document.getElementById('turn').getBoundingClientRect();
      return {display: getComputedStyle(document.getElementById('turn')).display, w: r.width, h: r.height};
    });
    assert.equal(shown.display, 'flex');
    assert.deepEqual([shown.w, shown.h], [844, 390]);
    mkdirSync(screenshotDir, {recursive: true});
    const file = join(screenshotDir, 'web_phone_844x390.png');
    const png = await page.screenshot({path: file});
    const img = decodePng(png);
    // The prompt's background fills the screen, its text is light and large enough to read.
    near(pixel(img, 3, 3), background, 6, 'prompt corner');
    const fontSize = await page.evaluate(() => parseFloat(getComputedStyle(document.querySelector('#turn h2')).fontSize));
    assert.ok(fontSize >= 20, `heading ${fontSize} px`);
    let light = 0;
    for (let y = 0; y < img.height; y += 3)
      for (let x = 0; x < img.width; x += 3)
        if (pixel(img, x, y).every((v) => v > 200)) ++light;
    assert.ok(light > 200, `text drawn (${light} light samples)`);
  } finally {
    await ctx.close();
  }
});
