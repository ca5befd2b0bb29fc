// motion.test.mjs: the browser build followed frame by frame on a phone, as the desktop's
// MotionTest follows the native program: the score only counts up across a removal that closes a
// row, every refused item press sounds and moves its button, and a hint outlines both of its
// cells for neighbours and across a row end.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {canvasMapping, decodePng, openGame, phonePage, pixel, recordKey, returningRecord, run,
        start} from './harness.mjs';

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

async function play(script) {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.origin + '/version.txt');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
    await openGame(page, env.url('seed=7&automation=1&network=0'));
    const r = await run(page, script);
    assert.equal(r.status, 0, r.err.join('\n'));
    return r;
  } finally {
    await ctx.close();
  }
}

test('the score only counts up across a removal that closes a row', async () => {
  const lines = ['wait 4', 'deal 3 1 1 2 5 5 8 3 4 6', 'tap 0', 'tap 1', 'wait 0.3', 'tap 2', 'tap 5'];
  for (let i = 0; i < 110; ++i) lines.push('frames 1', 'state');
  const r = await play(lines.join('\n'));
  assert.equal(r.states.length, 110);
  assert.equal(r.states[0].rows, 2);
  const shown = r.states.map((s) => Number(s.shown.score));
  for (let i = 1; i < shown.length; ++i)
    assert.ok(shown[i] >= shown[i - 1], `the label ran back: ${shown.join(' ')}`);
  assert.equal(shown[0], 0);
  assert.equal(shown[shown.length - 1], 12);
});

test('every refused item press sounds and shakes its button', async () => {
  const lines = ['wait 4', 'deal 4 1 2 3 4'];
  for (let i = 0; i < 5; ++i) lines.push('press expand', 'wait 2.5');
  lines.push('deal 3 5 5 5 5 5 5 5 5 5');
  for (let i = 0; i < 3; ++i) lines.push('press tips', 'wait 0.8');
  lines.push('press hammer', 'wait 0.6', 'tap 0', 'wait 2', 'press hammer', 'wait 0.6', 'tap 1', 'wait 4',
             'state');
  for (const item of ['tips', 'expand', 'hammer'])
    lines.push(`screenshot ${item}_0.png`, `press ${item}`, 'state', 'frames 6', `screenshot ${item}_1.png`,
               'wait 1');
  const r = await play(lines.join('\n'));
  assert.deepEqual(r.states[0].items, {tips: 0, expand: 0, hammer: 0});
  ['tips', 'expand', 'hammer'].forEach((item, i) => {
    assert.deepEqual(r.states[1 + i].sounds, ['NoEliminate'], item);
    const a = decodePng(r.screenshots[`${item}_0.png`]);
    const b = decodePng(r.screenshots[`${item}_1.png`]);
    // Pixels of the lower part of the screen (the item bar) that changed.
    let changed = 0;
    for (let y = Math.round(a.height * 0.6); y < a.height; y += 3)
      for (let x = 0; x < a.width; x += 3) {
        const p = pixel(a, x, y), q = pixel(b, x, y);
        if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 40) ++changed;
      }
    assert.ok(changed > 20, `${item}: ${changed} pixels moved`);
  });
});

test('a hint outlines both cells for neighbours and across a row end', async () => {
  const r = await play([
    'wait 4', 'deal 3 5 5 2 3 4 3', 'wait 1.5', 'press tips', 'wait 0.8', 'state', 'screenshot web_hint_neighbours.png',
    'deal 3 1 2 7 3 4 1', 'wait 1.5', 'press tips', 'wait 1.2', 'state', 'screenshot web_hint_row_end.png',
  ].join('\n'));
  const cases = [
    {png: 'web_hint_neighbours.png', pair: [0, 1], plain: [2, 3, 4, 5]},
    {png: 'web_hint_row_end.png', pair: [2, 3], plain: [0, 1, 4, 5]},
  ];
  cases.forEach((c, k) => {
    const img = decodePng(r.screenshots[c.png]);
    const m = canvasMapping(img);
    const state = r.states[k];
    const pitch = state.cellCenters[1][0] - state.cellCenters[0][0];
    const half = (pitch - 10) / 2;
    // White outline pixels just outside the cell on its left and its right.
    const outlined = (i) => {
      const [cx, cy] = state.cellCenters[i];
      return [-1, 1].every((dir) => {
        for (let d = half + 1; d <= half + 14; d += 1)
          if (pixel(img, ...m.pixel(cx + dir * d, cy)).every((v) => v > 225)) return true;
        return false;
      });
    };
    for (const i of c.pair) assert.ok(outlined(i), `${c.png}: cell ${i} outlined`);
    for (const i of c.plain) assert.ok(!outlined(i), `${c.png}: cell ${i} plain`);
  });
});
