// online.test.mjs: the rankings and the daily board in the page against the real score service
// (numbermatch-server on SQLite, a free loopback port, the page's origins allowed): a player
// agrees, types a nickname into the page's input element, plays a game and the day's board to
// their end and sees both ranks; a second player, on a page of another origin (its own storage),
// sees the first on both boards; deleting leaves nothing on the service.
// engines: chromium firefox webkit
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {after, before, test} from 'node:test';

import {nativeBinary, openGame, phonePage, recordKey, returningRecord, run, serveSite, siteDir,
        start} from './harness.mjs';

const serverBinary = process.env.NM_SERVER_BINARY || join(dirname(nativeBinary), 'numbermatch-server');

let env, second, service, dataDir;

// The service on a port of its own; resolves with its address once it says where it listens.
function startService(origins) {
  dataDir = mkdtempSync(join(tmpdir(), 'nm-online-'));
  const args = ['--listen', '127.0.0.1:0', '--database', `sqlite:${join(dataDir, 'scores.sqlite3')}`,
                '--no-rate-limits'];
  for (const o of origins) args.push('--allow-origin', o);
  const child = spawn(serverBinary, args, {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the score service did not start')), 20000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)/);
      if (m) {
        clearTimeout(timer);
        resolve({child, url: `http://127.0.0.1:${m[1]}`});
      }
    });
    child.on('exit', () => reject(new Error('the score service ended: ' + out)));
  });
}

before(async () => {
  assert.ok(existsSync(serverBinary), `no score service at ${serverBinary} (build the debug preset)`);
  env = await start();
  second = await serveSite(env, siteDir);
  service = await startService([env.origin, `http://127.0.0.1:${second.port}`]);
});
after(async () => {
  service?.child.kill('SIGTERM');
  await second?.stop();
  await env?.close();
  if (dataDir) rmSync(dataDir, {recursive: true, force: true});
});

// The removable pairs of a state line's board, smaller index first: equal digits or digits
// adding up to 10 with nothing but empty positions between them on a row, a column, a diagonal
// or in reading order.
function pairs(cells, cols) {
  const out = [];
  const n = cells.length;
  const match = (a, b) => a === b || a + b === 10;
  for (let i = 0; i < n; ++i) {
    if (cells[i] === 0) continue;
    const found = new Set();
    const walk = (step, colStep) => {
      let j = i + step, c = (i % cols) + colStep;
      while (j < n && c >= 0 && c < cols && cells[j] === 0) j += step, c += colStep;
      if (j < n && c >= 0 && c < cols && match(cells[i], cells[j])) found.add(j);
    };
    let j = i + 1;
    while (j < n && cells[j] === 0) ++j;
    if (j < n && match(cells[i], cells[j])) found.add(j);
    walk(cols, 0);
    walk(cols + 1, 1);
    walk(cols - 1, -1);
    for (const k of [...found].sort((a, b) => a - b)) out.push([i, k]);
  }
  return out;
}

// A position whose centre lies inside the board window, so its tap reaches its cell.
function inWindow(s, i) {
  const [x, y] = s.cellCenters[i] ?? [];
  const [wx, wy, ww, wh] = s.boardWindow ?? [0, 0, 0, 0];
  return x !== undefined && x > wx + 40 && x < wx + ww - 40 && y > wy + 40 && y < wy + wh - 40;
}

async function state(page) {
  const r = await run(page, 'state');
  return r.states[0];
}

// Short waits until done(state) holds, within `seconds` of real time: the page's frames advance
// only through scripts, and the service answers in real time.
async function waitFor(page, done, seconds = 15) {
  const until = Date.now() + seconds * 1000;
  let s;
  do {
    const r = await run(page, 'wait 0.05\nstate');
    s = r.states[0];
    if (done(s)) return s;
    await new Promise((res) => setTimeout(res, 30));
  } while (Date.now() < until);
  return s;
}

// Plays the game in play to game over: the first pair in the window, an expansion when there is
// none; the board scrolls to the top now and then so that the first pairs stay in view.
async function playToTheEnd(page) {
  let s = await state(page);
  for (let moves = 0; moves < 1500 && s.state !== 'GAMEOVER'; ++moves) {
    const found = pairs(s.cells, s.cols).filter(([a, b]) => inWindow(s, a) && inWindow(s, b));
    let script;
    if (found.length) {
      const [a, b] = found[0];
      script = `tap ${a}\ntap ${b}\nwait 1.2\nstate`;
    } else if (s.items.expand > 0 && pairs(s.cells, s.cols).length === 0) {
      script = 'press expand\nwait 3\nstate';
    } else {
      // Pairs lie beyond the window: back to the top.
      script = 'drag 540 900 540 1900\nwait 1\nstate';
    }
    const r = await run(page, script);
    assert.equal(r.status, 0, r.err.join('\n'));
    const next = r.states[0];
    // A cleared board shows its card before the next stage is dealt.
    if (next.stage !== s.stage) s = (await run(page, 'wait 8\nstate')).states[0];
    else s = next;
    if (s.state === 'GAMEOVER') break;
  }
  s = (await run(page, 'wait 4\nstate')).states[0];
  assert.equal(s.state, 'GAMEOVER', 'the game ended');
  return s;
}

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
