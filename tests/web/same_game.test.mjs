// same_game.test.mjs: with the same seed and script, the browser build's state lines equal the
// native headless program's, line for line: frame, board, score, items, record and the rest.
// engines: chromium firefox webkit
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {engine, nativeBinary, openGame, phonePage, recordKey, returningRecord, run, sourceDir, start} from './harness.mjs';

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

function native(script, record) {
  assert.ok(existsSync(nativeBinary),
            `no native program at ${nativeBinary}: build the debug preset first (scripts/test does)`);
  const dir = mkdtempSync(join(tmpdir(), 'nm-native-'));
  try {
    if (record) writeFileSync(join(dir, 'userdata.json'), record);
    const file = join(dir, 'script.txt');
    writeFileSync(file, script);
    return execFileSync(nativeBinary, ['--headless', '--no-network', '--seed', '7', '--data-dir', dir,
                                       '--script', file],
                        {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']})
        .split('\n')
        .filter((l) => l.length > 0);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// A 9:16 phone, whose canvas is the native program's 1080 x 1920, and a 19.5:9 one, whose canvas
// is taller: there the geometry members differ, everything else is the same. Only Chromium's pages
// take any viewport (MiniBrowser's window is at least 447 px wide); the other engines play on their
// own phone-shaped page, taller than 9:16, so they are compared but for the geometry.
const reference = {viewport: {width: 360, height: 640}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const referenceShape = engine === 'chromium';
const geometry = new Set(['cellCenters', 'boardWindow', 'canvas']);

async function browser(script, record, contextOptions) {
  const {ctx, page} = await phonePage(
      env, contextOptions ? {context: await env.browser.newContext(contextOptions)} : {});
  try {
    if (record) {
      // The record goes in before the game reads it: set on the origin, then the game opened.
      await page.goto(env.origin + '/version.txt');
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, record]);
    }
    await openGame(page, env.url('seed=7&automation=1&network=0'));
    const r = await run(page, script);
    assert.equal(r.status, 0, r.err.join('\n'));
    return r.out;
  } finally {
    await ctx.close();
  }
}

function assertSameLines(web, desktop) {
  assert.ok(desktop.length > 0, 'the native program printed no state');
  for (let i = 0; i < Math.max(web.length, desktop.length); ++i)
    assert.equal(web[i], desktop[i], `state line ${i + 1} differs`);
}

// Every member but the geometry, text for text.
function assertSameButGeometry(web, desktop) {
  assert.ok(desktop.length > 0, 'the native program printed no state');
  assert.equal(web.length, desktop.length);
  const strip = (line) => JSON.stringify(JSON.parse(line), (k, v) => geometry.has(k) ? undefined : v);
  for (let i = 0; i < desktop.length; ++i)
    assert.equal(strip(web[i]), strip(desktop[i]), `state line ${i + 1} differs`);
  assert.ok(web.some((l, i) => l !== desktop[i]), 'the taller canvas moved no cell');
}

test('the whole game plays the same in the browser as natively', async () => {
  const script = readFileSync(join(sourceDir, 'tests/e2e/scripts/whole_game.txt'), 'utf8');
  const desktop = native(script);
  if (referenceShape) assertSameLines(await browser(script, null, reference), desktop);
  assertSameButGeometry(await browser(script), desktop);
});

test('asked for less motion, the page plays the same game as the native program asked the same', async () => {
  // The system's setting reaches the game (its state line says so); nothing else changes.
  if (engine !== 'chromium') return;
  const script = readFileSync(join(sourceDir, 'tests/e2e/scripts/whole_game.txt'), 'utf8');
  const web = await browser(script, null, {...reference, reducedMotion: 'reduce'});
  const desktop = native(script);
  assert.equal(web.length, desktop.length);
  for (let i = 0; i < desktop.length; ++i) {
    const w = JSON.parse(web[i]);
    assert.equal(w.motion, 'reduced', `state line ${i + 1}`);
    delete w.motion;
    assert.equal(JSON.stringify(w), JSON.stringify(JSON.parse(desktop[i])), `state line ${i + 1} differs`);
  }
});

test('the seed deals the same boards and hints in both builds', async () => {
  // Normal levels dealt by the seed, hints chosen by it, a restart's new deal and an expansion.
  const script = ['wait 4', 'state', 'press tips', 'wait 1', 'state', 'press settings', 'wait 1', 'press restart', 'wait 5',
                  'state', 'press expand', 'wait 3', 'state', 'tap 0', 'tap 1', 'wait 1', 'state']
                     .join('\n');
  if (referenceShape)
    assertSameLines(await browser(script, returningRecord, reference), native(script, returningRecord));
  else
    assertSameButGeometry(await browser(script, returningRecord), native(script, returningRecord));
});
