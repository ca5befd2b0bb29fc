// storage.test.mjs: the saved record in the browser's local storage: it survives a reload, an
// unreadable one is kept aside, and the game plays on when the storage is refused or full.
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
