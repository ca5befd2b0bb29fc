// online.test.mjs: the rankings and the daily board in the page against the real score service
// (numbermatch-server on SQLite, a free loopback port, the page's origins allowed): a player
// agrees, types a nickname into the page's input element, plays a game and the day's board to
// their end and sees both ranks; a second player, on a page of another origin (its own storage),
// sees the first on both boards; deleting leaves nothing on the service.
// engines: chromium firefox webkit
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {openGame, phonePage, recordKey, returningRecord, run, serveSite, siteDir,
        start} from './harness.mjs';
import {playToTheEnd, startService, waitFor} from './online_play.mjs';

let env, second, service;

before(async () => {
  env = await start();
  second = await serveSite(env, siteDir);
  service = await startService([env.origin, `http://127.0.0.1:${second.port}`]);
});
after(async () => {
  service?.stop();
  await second?.stop();
  await env?.close();
});

async function openPlayer(origin) {
  const p = await phonePage(env);
  await p.page.goto(origin + '/version.txt');
  await p.page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
  await openGame(p.page, `${origin}/?seed=5&automation=1&leaderboard=${service.url}/leaderboard`);
  return p;
}

// Consent, then the nickname typed into the page's own input element.
async function agreeAndName(page, name) {
  let r = await run(page, 'wait 3\npress settings\nwait 0.5\npress ranking\nwait 0.5\nstate');
  assert.equal(r.status, 0, r.err.join('\n'));
  assert.equal(r.states[0].online.panels.consent, true);
  assert.equal(r.states[0].online.registered, false, 'nothing sent before agreeing');
  r = await run(page, 'press rankagree\nwait 0.5\nstate');
  assert.equal(r.states[0].online.panels.nickname, true);
  const typed = await page.evaluate((text) => {
    const input = document.getElementById('nm-text-input');
    if (!input || input.style.display === 'none') return false;
    input.value = text;
    input.dispatchEvent(new Event('input', {bubbles: true}));
    return true;
  }, name);
  assert.ok(typed, 'the page shows its input element for the nickname');
  r = await run(page, 'frames 2\npress nicknameok\nwait 0.5\nstate');
  assert.equal(r.states[0].online.nickname, name);
  assert.equal(r.states[0].online.panels.nickname, false);
  assert.equal(await page.evaluate(() => document.getElementById('nm-text-input').style.display),
               'none', 'the input element goes with the panel');
  return waitFor(page, (s) => s.online.nextRun);
}

const ranked = (board) => (s) => s.online.lastRank?.board === board && s.online.lastRank.players > 0;
const ready = (s) => s.online.ranks.state === 'ready';

test('a player agrees, names themself, sees the ranks of a game and a daily game; a second player sees the first', async () => {
  const {ctx, page} = await openPlayer(env.origin);
  let today;
  try {
    let s = await agreeAndName(page, 'Ann');
    assert.ok(s.online.nextRun, 'a run fetched ahead');
    today = s.online.daily.date;
    let r = await run(page, 'press settings\nwait 0.5\npress restart\nwait 4\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    await playToTheEnd(page);
    s = await waitFor(page, ranked('all'));
    assert.equal(s.online.lastRank.rank, 1, JSON.stringify(s.online));
    assert.equal(s.online.finishLine, '第 1 名 · 共 1 人');

    r = await run(page, 'press finish\nwait 4\npress settings\nwait 0.5\npress daily\nwait 0.5\n' +
                        'press dailystart\nwait 0.5\nstate\npress confirmyes\nwait 4\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    assert.equal(r.states[0].online.panels.confirm, true, 'asked before the game in play ends');
    assert.equal(r.states[1].online.game, 'daily');
    await playToTheEnd(page);
    s = await waitFor(page, ranked(`daily:${today}`));
    assert.equal(s.online.lastRank.rank, 1, JSON.stringify(s.online));
    assert.equal(s.online.daily.played, true);
    assert.equal(s.online.daily.streak, 1);
    await run(page, 'press finishranks');
    s = await waitFor(page, ready);
    assert.equal(s.online.ranks.board, `daily:${today}`);
    assert.deepEqual(s.online.ranks.rows.map((row) => [row.nickname, row.me]), [['Ann', true]]);
  } finally {
    await ctx.close();
  }

  const bob = await openPlayer(`http://127.0.0.1:${second.port}`);
  try {
    await agreeAndName(bob.page, 'Bob');
    for (const [press, board] of [['press close\nwait 0.5\npress settings\nwait 0.5\npress ranks', 'all'],
                                  ['press ranksdaily', `daily:${today}`]]) {
      await run(bob.page, press);
      const s = await waitFor(bob.page, (x) => ready(x) && x.online.ranks.board === board);
      assert.deepEqual(s.online.ranks.rows.map((row) => [row.nickname, row.me]), [['Ann', false]],
                       board);
    }
  } finally {
    await bob.ctx.close();
  }
});

test('deleting the data leaves nothing on the service and turns the switch off', async () => {
  const {ctx, page} = await openPlayer(`http://127.0.0.1:${second.port}`);
  try {
    await agreeAndName(page, 'Cara');
    const file = JSON.parse(await page.evaluate(() => localStorage.getItem('numbermatch/online.json')));
    assert.ok(file.secret, 'the player file has its own key');
    assert.ok(!(await page.evaluate(() => localStorage.getItem('numbermatch/userdata.json'))).includes(file.secret));
    let r = await run(page, 'press close\nwait 0.5\npress settings\nwait 0.5\npress rankdelete\nwait 0.5\npress confirmyes');
    assert.equal(r.status, 0, r.err.join('\n'));
    const s = await waitFor(page, (x) => !x.online.registered);
    assert.equal(s.online.ranking, false);
    const after = JSON.parse(await page.evaluate(() => localStorage.getItem('numbermatch/online.json')));
    assert.equal(after.secret, undefined, 'the id and secret are forgotten');
    const answer = await fetch(`${service.url}/v1/players/me`, {headers: {Authorization: `Bearer ${file.secret}`}});
    assert.ok(answer.status === 401 || answer.status === 404, String(answer.status));
  } finally {
    await ctx.close();
  }
});
