// screens.test.mjs: screenshots of the browser build on a phone-sized viewport (consent, the
// tutorial and its settings card, a board, a hint, game over), kept in the screenshot folder and
// checked for pixels as the desktop's end-to-end tests check theirs; and the page's fonts give
// bold digits a bold face of their own.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {canvasMapping, decodePng, distance, hex, openGame, phonePage, pixel, recordKey, returningRecord,
        run, sourceDir, start} from './harness.mjs';

// The game's palette (src/game/scene/Theme.h, HudTheme.h).
const background = hex(0x1e2430);
const card = hex(0x2e3850);
const cellColors = [0x283042, 0x1f6fb2, 0xc2410c, 0x0f7b5f, 0x7e3fa8, 0x9a6a08, 0xb8185a, 0x4b6e12,
                    0x4a5568, 0x3f3a9e].map(hex);
const tipsSelected = hex(0x7cc8f8);
const badge = hex(0xc7354c);
const scoreGold = hex(0xffd166);
const dimmed = background.map((v) => Math.round(v * (1 - 0.72)));

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

// Canvas rows (y up, top first) at which some pixel of the canvas columns x0..x1 matches.
function rows(img, x0, x1, y0, y1, match) {
  const m = canvasMapping(img);
  const found = [];
  for (let y = y1; y >= y0; y -= 1) {
    for (let x = x0; x <= x1; x += 1) {
      if (match(pixel(img, ...m.pixel(x, y)))) {
        found.push(y);
        break;
      }
    }
  }
  return found;
}

function near(actual, want, tolerance, what) {
  assert.ok(distance(actual, want) <= tolerance, `${what}: pixel ${actual} want ${want}`);
}

// Each cell shows its digit's colour towards a corner and a white digit at its centre.
function checkCells(img, state, what, only = null) {
  const m = canvasMapping(img);
  // Towards the corner of a 155-unit cell, and as far in proportion on cells of other sizes.
  const size = state.cols > 1 ? state.cellCenters[1][0] - state.cellCenters[0][0] - 10 : 155;
  const corner = 36 * size / 155;
  let whiteCells = 0, checked = 0;
  state.cells.forEach((value, i) => {
    if (value === 0 || (only && !only.includes(i))) return;
    ++checked;
    const [cx, cy] = state.cellCenters[i];
    near(pixel(img, ...m.pixel(cx - corner, cy + corner)), cellColors[value], 14, `${what} cell ${i} (${value})`);
    let white = false;
    for (let dy = -14; dy <= 14 && !white; dy += 2)
      for (let dx = -14; dx <= 14 && !white; dx += 2)
        white = pixel(img, ...m.pixel(cx + dx, cy + dy)).every((v) => v > 225);
    if (white) ++whiteCells;
  });
  assert.equal(whiteCells, checked, `${what}: a digit on every cell`);
}

test('consent and the tutorial on a phone', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await openGame(page, env.url('seed=7&automation=1&network=0'));
    const r = await run(page, 'wait 1.5\nscreenshot web_consent.png\npress agree\nwait 4\nstate\n' +
                                  'screenshot web_tutorial.png\npress settings\nwait 0.6\n' +
                                  'screenshot web_tutorial_settings.png');
    assert.equal(r.status, 0, r.err.join('\n'));
    const consent = decodePng(r.screenshots['web_consent.png']);
    assert.deepEqual([consent.width, consent.height], [1170, 2532]);
    const m = canvasMapping(consent);
    // The bars above and below the canvas take the background's colour (dimmed under the panel).
    near(pixel(consent, 5, 5), dimmed, 6, 'top bar');
    near(pixel(consent, consent.width - 5, consent.height - 5), dimmed, 6, 'bottom bar');
    // The card is 880 x 860 in the middle of the canvas.
    near(pixel(consent, ...m.pixel(104, 960)), card, 8, 'card edge');
    near(pixel(consent, ...m.pixel(540, 1386)), card, 8, 'card top');
    near(pixel(consent, ...m.pixel(60, 960)), dimmed, 8, 'backdrop beside the card');

    const tutorial = decodePng(r.screenshots['web_tutorial.png']);
    assert.equal(r.states[0].totalCells, 9);
    near(pixel(tutorial, 5, 5), background, 6, 'background');
    // The guide hand lies over the lower left; the top row and the right column are clear.
    checkCells(tutorial, r.states[0], 'tutorial', [0, 2, 5, 8]);

    // The settings card over the tutorial: the guide line whole above its top edge.
    const settings = decodePng(r.screenshots['web_tutorial_settings.png']);
    // Up to the score block, which hangs from the canvas's top edge.
    const upTo = canvasMapping(settings).height - 220;
    const cardRows = rows(settings, 540, 540, 300, upTo, (p) => distance(p, card) <= 8);
    assert.ok(cardRows.length > 0, 'the settings card');
    const cardTop = cardRows[0];
    const text = rows(settings, 300, 780, cardTop + 2, upTo,
                      (p) => p.every((v) => v > 50) && distance(p, card) > 10);
    assert.ok(text.length > 0, 'the guide line above the card');
    // The line is the first lit band from the top; the board's digits and the hand, dimmed,
    // come below it after a gap.
    let lineBottom = text[0];
    for (const row of text) {
      if (row < lineBottom - 8) break;
      lineBottom = row;
    }
    assert.ok(lineBottom > cardTop + 16, `guide line down to ${lineBottom}, card top ${cardTop}`);
  } finally {
    await ctx.close();
  }
});

test('a board, a hint and game over on a phone', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.origin + '/version.txt');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
    await openGame(page, env.url('seed=7&automation=1&network=0'));
    const r = await run(page, [
      'wait 4', 'state', 'screenshot web_board.png',
      'press tips', 'wait 0.6', 'state', 'screenshot web_hint.png',
      'deal 4 1 2 3 4',
      ...Array(5).fill('press expand\nwait 2.5'),
      'deal 3 5 5 1 2 4 2', 'tap 0', 'tap 1', 'wait 3', 'state', 'screenshot web_game_over.png',
    ].join('\n'));
    assert.equal(r.status, 0, r.err.join('\n'));
    const [board, hint, over] = r.states;

    assert.equal(board.totalCells, 35);
    checkCells(decodePng(r.screenshots['web_board.png']), board, 'board');

    // Two cells light up sky blue for the hint.
    const img = decodePng(r.screenshots['web_hint.png']);
    const m = canvasMapping(img);
    const lit = hint.cells.map((v, i) => i).filter((i) => {
      const [cx, cy] = hint.cellCenters[i];
      return distance(pixel(img, ...m.pixel(cx - 36, cy + 36)), tipsSelected) <= 14;
    });
    assert.equal(lit.length, 2, `hinted cells ${lit}`);
    assert.equal(hint.cells[lit[0]] === hint.cells[lit[1]] || hint.cells[lit[0]] + hint.cells[lit[1]] === 10, true);

    assert.equal(over.state, 'GAMEOVER');
    assert.equal(over.panels.finish, true);
    const end = decodePng(r.screenshots['web_game_over.png']);
    // The game-over card over the dimmed board, not a blank canvas.
    const centre = pixel(end, Math.round(end.width / 2), Math.round(end.height / 2));
    assert.ok(distance(centre, background) > 6, `centre ${centre}`);
    // The new-best pill has risen clear above the final score's digits.
    const pill = rows(end, 400, 680, 900, 1400, (p) => distance(p, badge) <= 16);
    const gold = rows(end, 400, 680, 900, 1400, (p) => distance(p, scoreGold) <= 30);
    assert.ok(pill.length > 0 && gold.length > 0, 'pill and score on the card');
    assert.ok(pill[pill.length - 1] > gold[0] + 6, `pill down to ${pill[pill.length - 1]}, score up to ${gold[0]}`);
  } finally {
    await ctx.close();
  }
});

test('bold digits in a bold face of their own', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await openGame(page, env.url('seed=7&automation=1&network=0'));
    // A browser that only has a regular face thickens its outlines for bold and keeps its
    // advances, so the digits of "1155" run into each other; a real bold face is wider.
    const source = readFileSync(join(sourceDir, 'src/platform/web/library_web.js'), 'utf8');
    const expr = source.slice(source.indexOf('fontFamily:'), source.indexOf("sans-serif',") + 12);
    const family = [...expr.matchAll(/'([^']*)'/g)].map((m) => m[1]).join('');
    assert.match(family, /sans-serif$/);
    const [regular, bold] = await page.evaluate((family) => {
      const c = document.createElement('canvas').getContext('2d');
      function width(weight) {
        c.font = `${weight}100px ${family}`;
        return c.measureText('1155').width;
      }
      return [width(''), width('bold ')];
    }, family);
    assert.ok(bold > regular * 1.03, `bold ${bold}, regular ${regular}`);
  } finally {
    await ctx.close();
  }
});
