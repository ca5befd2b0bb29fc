// storage.test.mjs: the saved record in the browser's local storage: it survives a reload, an
// unreadable one is kept aside, two tabs keep each other's record, and the game plays on when
// the storage is refused or full.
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

async function storedRecord(page, key = recordKey) {
  return page.evaluate((k) => localStorage.getItem(k), key);
}

test('the record survives a reload with the same bytes as on the desktop', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await openGame(page, game());
    // The first read makes the record with its defaults; consent is stored at once.
    let r = await run(page, 'frames 5\nstate\npress agree\nwait 1\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    assert.equal(r.states[0].panels.privacy, true);
    const saved = await storedRecord(page);
    assert.equal(JSON.parse(saved).privacyPass, true);
    assert.deepEqual(JSON.parse(saved), r.states[1].record);

    await page.reload();
    await page.evaluate(() => numberMatch.firstFrame);
    r = await run(page, 'frames 5\nstate');
    assert.equal(r.states[0].panels.privacy, false, 'consent is remembered');
    assert.equal(r.states[0].record.privacyPass, true);
    assert.equal(await storedRecord(page), saved, 'reading the record does not rewrite it');
  } finally {
    await ctx.close();
  }
});

test('an unreadable record is kept aside and the game starts fresh', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.origin + '/version.txt');
    // Bytes that are not JSON, not even UTF-8.
    const junk = '{"privacyPass":tr\u00ff\u0001';
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, junk]);
    await openGame(page, game());
    const r = await run(page, 'frames 5\nstate');
    assert.equal(r.status, 0);
    const s = r.states[0];
    assert.equal(s.panels.privacy, true, 'a fresh record asks for consent');
    assert.equal(s.record.privacyPass, false);
    assert.ok(s.log.some((e) => e.level === 'warning' && e.text.includes('userdata.json')),
              JSON.stringify(s.log));
    const keys = await page.evaluate(() => Object.keys(localStorage));
    const aside = keys.find((k) => k.startsWith(recordKey + '.corrupt'));
    assert.ok(aside, 'kept under a .corrupt name: ' + keys.join(', '));
    assert.equal(await storedRecord(page, aside), junk, 'kept byte for byte');
  } finally {
    await ctx.close();
  }
});

// Another build or a tool on the same origin may store text beyond Latin-1. It is read as the
// desktop reads the same text, and an unreadable one is kept aside exactly as it was.
test('a record holding text above U+00FF reads, and an unreadable one is kept as it was', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.origin + '/version.txt');
    const record = returningRecord.replace('{', '{"player":"高分 \u{1f3b2}",');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, record]);
    await openGame(page, game());
    let r = await run(page, 'frames 5\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    assert.equal(r.states[0].panels.privacy, false, 'the record was read');
    assert.equal(r.states[0].record.hammerItemCount, 2);
    assert.equal(await storedRecord(page), record, 'left as it was');
    assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), [recordKey]);

    const junk = '{"高分":tr\ud800';
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, junk]);
    await page.reload();
    await page.evaluate(() => numberMatch.firstFrame);
    r = await run(page, 'frames 5\nstate');
    assert.equal(r.states[0].panels.privacy, true);
    assert.equal(await storedRecord(page, recordKey + '.corrupt'), junk, 'kept character for character');
  } finally {
    await ctx.close();
  }
});

// Two tabs on one record: what one stores (a new best, consent) reaches the other at once, and
// the other's next save never takes it back.
test('a record stored by another tab is taken in and never lowered', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const ctx = await env.browser.newContext();
  try {
    const other = await ctx.newPage();
    await other.goto(env.origin + '/version.txt');
    await other.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
    const {page} = await phonePage(env, {context: ctx});
    await openGame(page, game());
    assert.equal((await run(page, 'wait 4')).status, 0);
    const best = returningRecord.replace('"highScore":0', '"highScore":500');
    await other.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, best]);
    // The storage event is delivered by a task of its own.
    let r;
    for (let i = 0; i < 40; ++i) {
      r = await run(page, 'frames 1\nstate');
      if (r.states[0].record.highScore === 500) break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.equal(r.states[0].record.highScore, 500, 'taken in from the storage event');
    await other.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, best.replace('500', '700')]);
    // The write reaches the game's page a moment later (another renderer's copy of the storage).
    await page.waitForFunction((k) => (localStorage.getItem(k) || '').includes('"highScore":700'), recordKey);
    // Sound off at once after the other tab's write: the save keeps the best it finds.
    r = await run(page, 'press settings\nwait 1\npress audio\nwait 1\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    const stored = JSON.parse(await storedRecord(page));
    assert.equal(stored.highScore, 700);
    assert.equal(stored.audioOn, false);
    assert.equal(stored.privacyPass, true);
  } finally {
    await ctx.close();
  }
});

// Another tab finishes the tutorial while this one is on its first board: this tab's storage
// event takes in the other's best score, but the tutorial under way stays the tutorial.
test('a tutorial under way stays the tutorial when another tab finishes it', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const ctx = await env.browser.newContext();
  try {
    const other = await ctx.newPage();
    await other.goto(env.origin + '/version.txt');
    await other.evaluate((k) => localStorage.setItem(k, '{"privacyPass":true}'), recordKey);
    const {page} = await phonePage(env, {context: ctx});
    await openGame(page, game());
    let r = await run(page, 'wait 4\nstate');
    assert.equal(r.states[0].cols, 3, 'the tutorial\'s first board');
    const done = returningRecord.replace('"highScore":0', '"highScore":80');
    await other.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, done]);
    for (let i = 0; i < 40; ++i) {
      r = await run(page, 'frames 1\nstate');
      if (r.states[0].record.highScore === 80) break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.equal(r.states[0].record.highScore, 80, 'the storage event was heard');
    r = await run(page, 'tap 3\ntap 4\nwait 1.5\nstate\npress settings\nwait 1\npress audio\nwait 1\n' +
                        'press close\nwait 1\ntap 7\ntap 8\nwait 1.5\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    for (const s of r.states) {
      assert.equal(s.score, 0, 'the tutorial scores nothing');
      assert.equal(s.record.guideFinish, false);
    }
    assert.deepEqual(r.states[1].cells.slice(3, 5), [0, 0]);
    const stored = JSON.parse(await storedRecord(page));
    assert.equal(stored.guideFinish, true, 'what the other tab stored is kept');
    assert.equal(stored.highScore, 80);
    assert.equal(stored.audioOn, false);
  } finally {
    await ctx.close();
  }
});

// A value of megabytes under the record's key: it cannot be read as a record, and the storage
// has no room for a copy beside it. The game tries once, says so once, and plays on at once.
test('a huge value under the record key is tried aside once and the game plays on', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.origin + '/version.txt');
    const size = await page.evaluate((k) => {
      // As large as the storage takes, so that no copy fits beside it.
      let n = 5 << 20;
      for (; n > 0; n -= 64 << 10) {
        try {
          localStorage.setItem(k, '{"privacyPass":true,"pad":"' + 'x'.repeat(n) + '"}');
          return localStorage.getItem(k).length;
        } catch (e) {
        }
      }
      return 0;
    }, recordKey);
    assert.ok(size > 4 << 20, 'a value of ' + size + ' characters');
    await page.addInitScript(() => {
      const set = Storage.prototype.setItem;
      window.asideTries = 0;
      Storage.prototype.setItem = function(key, value) {
        if (String(key).includes('.corrupt')) ++window.asideTries;
        return set.call(this, key, value);
      };
    });
    await openGame(page, game());
    const r = await run(page, 'frames 5\nstate\npress agree\nwait 4\ntap 3\ntap 4\nwait 1\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    assert.equal(await page.evaluate(() => window.asideTries), 1);
    const warnings = r.states.flatMap((s) => s.log).filter((e) => e.text.includes('userdata.json'));
    assert.equal(warnings.length, 1, JSON.stringify(warnings));
    assert.equal(r.states[0].panels.privacy, true, 'a fresh record');
    assert.equal(r.states[1].cells[3], 0, 'the game plays');
    assert.equal((await storedRecord(page)).length, size, 'the value is left as it was');
  } finally {
    await page.evaluate((k) => localStorage.removeItem(k), recordKey).catch(() => {});
    await ctx.close();
  }
});

test('with storage full from the start the record is still read, and saving is said once to fail', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const ctx = await env.browser.newContext();
  try {
    const first = await ctx.newPage();
    await first.goto(env.origin + '/version.txt');
    await first.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
    const {page} = await phonePage(env, {context: ctx});
    await page.addInitScript(() => {
      Storage.prototype.setItem = function() {
        throw new DOMException('full', 'QuotaExceededError');
      };
    });
    await openGame(page, game());
    const r = await run(page, 'wait 4\nstate\npress settings\nwait 1\npress audio\nwait 1\npress vibrate\nwait 1\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    const [start, end] = r.states;
    assert.equal(start.panels.privacy, false, 'consent was read');
    assert.equal(start.record.hammerItemCount, 2);
    assert.equal(start.items.hammer, 2);
    const logs = r.states.flatMap((s) => s.log);
    assert.equal(logs.filter((e) => /sav/i.test(e.text)).length, 1, JSON.stringify(logs));
    assert.equal(end.record.audioOn, false, 'the game plays on');
    assert.equal(end.record.vibrateOn, false);
    assert.equal(await storedRecord(page), returningRecord);
  } finally {
    await ctx.close();
  }
});

test('with storage refused the game plays on a record in memory and says so once', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The user denied storage', 'SecurityError'); },
      });
    });
    await openGame(page, game());
    const r = await run(page, 'frames 5\nstate\npress agree\nwait 4\nstate\ntap 3\ntap 4\nwait 1\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    const logs = r.states.flatMap((s) => s.log);
    const notes = logs.filter((e) => e.text.includes('local storage'));
    assert.equal(notes.length, 1, JSON.stringify(logs));
    assert.equal(r.states[1].record.privacyPass, true, 'consent held in memory');
    assert.equal(r.states[2].cells[3], 0, 'the game plays');
  } finally {
    await ctx.close();
  }
});

test('a full storage fails the save, keeps the old record and the game goes on', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await page.goto(env.origin + '/version.txt');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
    await openGame(page, game());
    await page.evaluate(() => {
      Storage.prototype.setItem = function() {
        throw new DOMException('full', 'QuotaExceededError');
      };
    });
    // Sound off is a change of the record, saved at once.
    const r = await run(page, 'wait 4\npress settings\nwait 1\npress audio\nwait 1\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    const s = r.states[0];
    assert.ok(s.log.some((e) => e.text.includes('Could not save')), JSON.stringify(s.log));
    assert.equal(s.record.audioOn, false, 'the game keeps the change in memory');
    assert.equal(await storedRecord(page), returningRecord, 'the stored record is whole');
    assert.equal(s.state, 'GAMING');
  } finally {
    await ctx.close();
  }
});
