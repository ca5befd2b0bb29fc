// keep.test.mjs: a game kept in the browser's storage comes back after a reload, hiding the page
// writes it (a phone's browser may drop a hidden tab), and an older tab never writes over the
// game a newer tab kept.
// engines: chromium firefox webkit
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {engine, openGame, phonePage, recordKey, returningRecord, run, start} from './harness.mjs';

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

// Tab A plays; tab B opens on the kept game and plays on. A's board is now the older one: A says
// so at once, and a move there leaves B's game on file.
test('an older tab never writes over the game a newer tab kept', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const ctx = await env.browser.newContext();
  try {
    const a = (await phonePage(env, {context: ctx})).page;
    await a.goto(env.origin + '/version.txt');
    await a.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, keeping]);
    await openGame(a, game());
    let r = await run(a, 'wait 4\ndeal 6 1 1 2 3 4 5 6 7 8 9 2 3 5 5 8 8 4 6\ntap 0\ntap 1\nwait 0.5\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    const older = r.states[0];

    const b = (await phonePage(env, {context: ctx})).page;
    await openGame(b, env.url('seed=8&automation=1&network=0'));
    r = await run(b, 'wait 4\nstate\ntap 12\ntap 13\nwait 0.5\ntap 14\ntap 15\nwait 0.5\n' +
                     'tap 16\ntap 17\nwait 1\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    assert.deepEqual(r.states[0].cells, older.cells, 'B resumed the kept game');
    const newer = r.states[1];
    const kept = JSON.parse(await b.evaluate((k) => localStorage.getItem(k), recordKey));
    assert.deepEqual(kept.levelData.digits.length, newer.cells.length);

    // A hears of it from the storage event, before any move.
    let told;
    for (let i = 0; i < 40; ++i) {
      told = (await run(a, 'frames 40\nstate')).states[0];
      if (told.guide.text === '游戏已在别处继续，此局不再保留') break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.equal(told.guide.text, '游戏已在别处继续，此局不再保留');
    r = await run(a, 'tap 14\ntap 15\nwait 0.5\nstate');
    assert.deepEqual(r.states[0].cells.slice(14, 16), [0, 0], 'A plays on');
    await a.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    const after = JSON.parse(await a.evaluate((k) => localStorage.getItem(k), recordKey));
    assert.deepEqual(after.levelData, kept.levelData, 'B\'s game stays on file');

    await a.reload();
    await a.evaluate(() => numberMatch.firstFrame);
    r = await run(a, 'wait 4\nstate');
    assert.deepEqual(r.states[0].cells, newer.cells, 'a launch resumes the newer game');
    assert.equal(r.states[0].score, newer.score);
  } finally {
    await ctx.close();
  }
});
