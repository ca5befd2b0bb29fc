// replay.test.mjs: a game played in the page by real touches on live frames of uneven length (a
// page that stalls now and then, as a busy phone does) gives a move line that the native program
// plays again to the page's score and stage.
// engines: chromium firefox webkit
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {inWindow, pairs} from './board.mjs';
import {nativeBinary, openGame, phonePage, recordKey, returningRecord, run, start} from './harness.mjs';

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

// Each animation frame first stalls for 0 to 45 ms, in a fixed uneven pattern: the game's
// frames come at irregular times whatever the browser's own pace.
function unevenFrames() {
  let seed = 2463534242;
  const next = () => {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return (seed >>> 0) / 4294967296;
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const until = performance.now() + (next() < 0.3 ? next() * 45 : 0);
    while (performance.now() < until) {}
    cb(t);
  });
}

function replayNatively(line) {
  assert.ok(existsSync(nativeBinary),
            `no native program at ${nativeBinary}: build the debug preset first (scripts/test does)`);
  const dir = mkdtempSync(join(tmpdir(), 'nm-replay-'));
  try {
    const file = join(dir, 'game.json');
    writeFileSync(file, JSON.stringify(line) + '\n');
    let out;
    try {
      out = execFileSync(nativeBinary, ['--replay', file], {encoding: 'utf8'});
    } catch (e) {
      out = e.stdout;
    }
    return JSON.parse(out.trim());
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

test('a game touched in the page at uneven frame times replays natively to its score', async (t) => {
  const {ctx, page, errors} = await phonePage(env);
  try {
    await page.addInitScript(unevenFrames);
    await page.goto(env.origin + '/version.txt');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
    await openGame(page, env.url('seed=11&network=0'));
    const state = async () => (await run(page, 'state')).states[0];
    const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
    const touch = async (x, y) =>
      page.touchPath([await page.evaluate(([a, b]) => numberMatch.clientPoint(a, b), [x, y])]);
    const press = async (name) => {
      const p = await page.evaluate((n) => numberMatch.controlPoint(n), name);
      assert.ok(p, name + ' is on screen');
      await page.touchPath([p]);
    };
    // The first board in play, all its cells turned in and the item buttons shown. The live
    // frames of a loaded machine run the opening slower than the clock, so each is waited for
    // (within a bounded time), not assumed after a fixed sleep.
    const until = Date.now() + 60000;
    let s;
    for (;;) {
      s = await state();
      if (s.state === 'GAMING' && s.totalCells === 35 && s.boardWindow[3] > 0) break;
      assert.ok(Date.now() < until, `the first board is not in play: ${JSON.stringify(s)}`);
      await sleep(50);
    }
    await sleep(2500);
    const items = ['tips', 'expand', 'hammer'];
    while (!(await page.evaluate((names) => names.every((n) => numberMatch.controlPoint(n)), items))) {
      assert.ok(Date.now() < until, 'the item buttons are not on screen');
      await sleep(50);
    }

    let removed = 0, expansions = 0, hinted = false, knocked = false, turns = 0;
    while (removed < 18 && turns++ < 150) {
      s = await state();
      if (s.panels.finish || s.panels.stageCleared) break;
      if (!hinted && removed === 3) {
        await press('tips');
        hinted = true;
        await sleep(400);
        continue;
      }
      if (!knocked && removed === 6) {
        const digit = s.cells.findIndex((v, i) => v !== 0 && inWindow(s, i));
        await press('hammer');
        await sleep(700);
        await touch(...s.cellCenters[digit]);
        knocked = true;
        await sleep(2500);
        continue;
      }
      const seen = pairs(s.cells, s.cols).filter(([a, b]) => inWindow(s, a) && inWindow(s, b));
      // Once with pairs still left, and whenever none is left: the board grows, and the pairs
      // taken while its new cells turn in skip their state check.
      if ((removed === 9 && expansions === 0) || seen.length === 0) {
        if (s.items.expand === 0 || expansions >= 2 || s.state !== 'GAMING') break;
        await press('expand');
        ++expansions;
        await sleep(seen.length === 0 ? 700 : 60);
        continue;
      }
      const [a, b] = seen[0];
      await touch(...s.cellCenters[a]);
      await sleep(30);
      await touch(...s.cellCenters[b]);
      await sleep(60);
      const after = await state();
      if (after.cells.length !== s.cells.length || after.score > s.score) ++removed;
    }
    assert.ok(removed >= 6, `only ${removed} pairs were removed`);
    // Whatever is still animating ends; then the page's own numbers.
    await sleep(2500);
    s = await state();
    const line = (await run(page, 'moves')).states[0];
    assert.equal(line.score, s.score);
    assert.ok(line.moves.length >= removed, JSON.stringify(line.moves));
    assert.ok(!line.moves.some((m) => m.debug || m.deal || m.resumed), JSON.stringify(line.moves));
    for (const kind of ['pair', 'knock', 'expand', 'hint'])
      assert.ok(line.moves.some((m) => kind in m), `no ${kind} in ${JSON.stringify(line.moves)}`);

    const result = replayNatively(line);
    t.diagnostic(`${line.moves.length} moves (${line.moves.filter((m) => m.unchecked).length} unchecked, ` +
                 `${expansions} expansions), score ${s.score}: ${JSON.stringify(result)}`);
    assert.equal(result.valid, true, JSON.stringify(result) + ' ' + JSON.stringify(line));
    assert.equal(result.score, s.score);
    assert.equal(result.stage, s.stage);
    assert.deepEqual(errors, []);
  } finally {
    await ctx.close();
  }
});
