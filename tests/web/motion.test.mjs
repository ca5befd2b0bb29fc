// motion.test.mjs: the browser build followed frame by frame on a phone, as the desktop's
// MotionTest follows the native program: the score only counts up across a removal that closes a
// row, every refused item press sounds and moves its button, a hint outlines both of its cells
// for neighbours and across a row end, and no cell reaches past the window's edges as rows close.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {canvasMapping, decodePng, distance, hex, openGame, phonePage, pixel, recordKey, returningRecord,
        run, start} from './harness.mjs';

// The game's palette (src/game/scene/Theme.h).
const background = hex(0x1e2430);
const boardPanel = hex(0x283042);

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

test('no cell reaches past the window\'s edges while a row closes', async () => {
  // A board short enough to stand whole in the middle, so its window shrinks at both edges: the
  // content keeps to its top edge and the rows below to its lower edge, so the edges' fades never
  // cut a cell.
  const lines = ['wait 4', 'deal 6 1 2 3 4 6 7 2 3 4 6 7 8 5 5 5 5 5 5 4 6 7 8 9 1', 'wait 2',
                 'tap 12', 'tap 13', 'tap 14', 'tap 15', 'wait 0.5', 'tap 16', 'tap 17'];
  const shots = 30;
  for (let i = 0; i < shots; ++i) lines.push('state', 'frames 2');
  const r = await play(lines.join('\n'));
  assert.equal(r.states[0].rows, 3);
  const heights = r.states.map((s) => s.boardWindow[3]);
  assert.ok(Math.max(...heights) - Math.min(...heights) > 100, 'the window changed its height');
  r.states.forEach((s, i) => {
    const [, y0, , h] = s.boardWindow;
    const top = y0 + h;
    const half = (s.cellCenters[1][0] - s.cellCenters[0][0] - 10) / 2;
    s.cellCenters.forEach(([, y], k) => {
      assert.ok(y + half <= top + 1, `state ${i}: cell ${k} past the top edge`);
      assert.ok(y - half >= y0 - 1, `state ${i}: cell ${k} past the bottom edge`);
    });
  });
});

test('the opening ends on the board\'s first place and leaves nothing stale', async () => {
  const lines = ['frames 57', 'screenshot web_opening_launch.png', 'wait 3', 'state',
                 'deal 2 5 5', 'tap 0', 'tap 1', 'wait 5', 'deal 4 1 2 3 4'];
  for (let i = 0; i < 5; ++i) lines.push('press expand', 'wait 2.5');
  lines.push('press settings', 'wait 1', 'press restart', 'wait 1.5', 'screenshot web_opening_restart.png',
             'wait 3', 'state');
  const r = await play(lines.join('\n'));
  [['web_opening_launch.png', r.states[0]], ['web_opening_restart.png', r.states[1]]].forEach(([png, dealt]) => {
    const img = decodePng(r.screenshots[png]);
    const m = canvasMapping(img);
    const [x0, y0, w, h] = dealt.boardWindow;
    for (const x of [x0 + 40, x0 + w - 40])
      for (const y of [y0 + 40, y0 + h - 40]) {
        const p = pixel(img, ...m.pixel(x, y));
        assert.ok(distance(p, boardPanel) <= 24, `${png}: ${p} at (${x}, ${y}) inside the board's place`);
      }
    const outside = pixel(img, ...m.pixel(x0 + w / 2, y0 - 30));
    assert.ok(distance(outside, background) <= 24, `${png}: ${outside} below the board's place`);
    assert.equal(dealt.shown.expand, '5', png);
  });
});
