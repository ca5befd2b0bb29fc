// keep.test.mjs: a game kept in the browser's storage comes back after a reload, and hiding the
// page writes it (a phone's browser may drop a hidden tab).
// engines: chromium firefox webkit
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {openGame, phonePage, recordKey, returningRecord, run, start} from './harness.mjs';

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

const game = () => env.url('seed=7&automation=1&network=0');
const keeping = returningRecord.slice(0, -1) + ',"keepGame":true,"allowUndo":true}';

test('a kept board, its score and counts come back after a reload', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.origin + '/version.txt');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, keeping]);
    await openGame(page, game());
    let r = await run(page, 'wait 4\ndeal 6 1 1 2 3 4 5 6 7 8 9 2 3 5 5 8\n' +
                                'tap 0\ntap 1\nwait 0.5\npress undo\nwait 0.5\ntap 12\ntap 13\n' +
                                'wait 0.5\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    const left = r.states[0];
    assert.deepEqual(left.cells.slice(0, 2), [1, 1], 'the undo put the first pair back');
    assert.deepEqual(left.cells.slice(12, 14), [0, 0]);
    assert.equal(left.undo.steps, 1);

    await page.reload();
    await page.evaluate(() => numberMatch.firstFrame);
    r = await run(page, 'wait 4\nstate');
    const back = r.states[0];
    for (const member of ['cells', 'score', 'stage', 'cols', 'items'])
      assert.deepEqual(back[member], left[member], member);
    assert.equal(back.undo.steps, 0, 'the history begins again with the resumed board');
  } finally {
    await ctx.close();
  }
});

test('hiding the page writes the kept game', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.origin + '/version.txt');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, keeping]);
    await openGame(page, game());
    const r = await run(page, 'wait 4\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    // A snapshot cleared behind the game's back is written again when the page hides.
    await page.evaluate((k) => {
      const rec = JSON.parse(localStorage.getItem(k));
      rec.levelData = {cells: [], stage: 0, expandLeft: 0, score: 0, cols: 0};
      localStorage.setItem(k, JSON.stringify(rec));
      window.dispatchEvent(new Event('pagehide'));
    }, recordKey);
    const kept = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)), recordKey);
    assert.equal(kept.levelData.digits.length, r.states[0].cells.length);
    assert.deepEqual(kept.levelData.digits, r.states[0].cells);
  } finally {
    await ctx.close();
  }
});
