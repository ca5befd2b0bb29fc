// online_play.mjs: what the rankings' browser tests share: the real score service on a free
// loopback port, waits for the service's answers (the page's frames advance only through
// scripts, the service answers in real time), and a player that plays the game in play to its
// end from the state lines.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';

import {inWindow, pairs} from './board.mjs';
import {nativeBinary, run} from './harness.mjs';

export const serverBinary =
    process.env.NM_SERVER_BINARY || join(dirname(nativeBinary), 'numbermatch-server');

// numbermatch-server on SQLite in a folder of its own, allowing the given page origins; resolves
// once it says where it listens. stop() ends it and removes its folder.
export function startService(origins) {
  assert.ok(existsSync(serverBinary), `no score service at ${serverBinary} (build the debug preset)`);
  const dataDir = mkdtempSync(join(tmpdir(), 'nm-online-'));
  const args = ['--listen', '127.0.0.1:0', '--database', `sqlite:${join(dataDir, 'scores.sqlite3')}`,
                '--no-rate-limits'];
  for (const o of origins) args.push('--allow-origin', o);
  const child = spawn(serverBinary, args, {stdio: ['ignore', 'pipe', 'inherit']});
  const stop = () => {
    child.kill('SIGTERM');
    rmSync(dataDir, {recursive: true, force: true});
  };
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the score service did not start')), 20000);
    child.stdout.on('data', (d) => {
      const m = (out += d).match(/http:\/\/127\.0\.0\.1:(\d+)/);
      if (m) {
        clearTimeout(timer);
        resolve({url: `http://127.0.0.1:${m[1]}`, stop});
      }
    });
    child.on('exit', () => reject(new Error('the score service ended: ' + out)));
  });
}

export async function state(page) {
  const r = await run(page, 'state');
  return r.states[0];
}

// Short waits until done(state) holds, within `seconds` of real time: the page's frames advance
// only through scripts, and the service answers in real time.
export async function waitFor(page, done, seconds = 15) {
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
export async function playToTheEnd(page) {
  let s = await state(page);
  let scrolls = 0;
  for (let moves = 0; moves < 1500 && s.state !== 'GAMEOVER'; ++moves) {
    const all = pairs(s.cells, s.cols);
    const found = all.filter(([a, b]) => inWindow(s, a) && inWindow(s, b));
    let script;
    if (found.length) {
      scrolls = 0;
      const [a, b] = found[0];
      script = `tap ${a}\ntap ${b}\nwait 1.2\nstate`;
    } else if (all.length === 0) {
      script = 'press expand\nwait 3\nstate';
    } else {
      // The pairs lie out of view: to the top, then down a little at a time.
      assert.ok(++scrolls <= 40, `no pair in view: ${JSON.stringify(all[0])} ${JSON.stringify(s.boardWindow)}`);
      script = scrolls % 10 === 1 ? 'drag 540 900 540 1900\nwait 1\nstate' : 'drag 540 1200 540 900\nwait 1\nstate';
    }
    const r = await run(page, script);
    assert.equal(r.status, 0, r.err.join('\n'));
    const next = r.states[0];
    // A cleared board shows its card before the next stage is dealt.
    s = next.stage !== s.stage ? (await run(page, 'wait 8\nstate')).states[0] : next;
  }
  s = (await run(page, 'wait 4\nstate')).states[0];
  assert.equal(s.state, 'GAMEOVER', 'the game ended');
  return s;
}
