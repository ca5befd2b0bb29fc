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
// none. When every pair lies out of view, the board is dragged to the first one, or for a pair
// further apart than the window is tall, to each of its cells in turn (a drag keeps the pick).
export async function playToTheEnd(page) {
  const center = (s, i) => s.cellCenters[i][1];
  const windowMiddle = (s) => s.boardWindow[1] + s.boardWindow[3] / 2;
  // A quick drag throws the board on past the finger: the content travels `gain` times as far,
  // as the drags before measured it (a drag of the whole gap would overshoot, then back again).
  let gain = 1;
  const dragTowards = async (s, y) => {
    let dy = (windowMiddle(s) - y) / gain;
    if (Math.abs(dy) < 60) dy = dy < 0 ? -60 : 60;  // a shorter drag would be a tap
    dy = Math.max(-900, Math.min(900, dy));
    const from = windowMiddle(s) - dy / 2;
    const r = await run(page, `drag 540 ${from} 540 ${from + dy}\nwait 1\nstate`);
    assert.equal(r.status, 0, r.err.join('\n'));
    const after = r.states[0];
    // One held at the board's end moves less; the next drag, longer, is measured again.
    const moved = center(after, 0) - center(s, 0);
    if (moved * dy > 0) gain = Math.max(1, Math.min(4, moved / dy));
    return after;
  };
  let s = await state(page);
  const bring = async (cells, y) => {
    for (let tries = 0; tries < 6 && !cells.every((i) => inWindow(s, i)); ++tries) s = await dragTowards(s, y());
    assert.ok(cells.every((i) => inWindow(s, i)),
              `cells ${cells} not in view: ${JSON.stringify(cells.map((i) => s.cellCenters[i]))} ` +
              JSON.stringify(s.boardWindow));
  };
  for (let moves = 0; moves < 1500 && s.state !== 'GAMEOVER'; ++moves) {
    const all = pairs(s.cells, s.cols);
    const found = all.filter(([a, b]) => inWindow(s, a) && inWindow(s, b));
    let script;
    if (found.length) {
      const [a, b] = found[0];
      script = `tap ${a}\ntap ${b}\nwait 1.2\nstate`;
    } else if (all.length === 0) {
      script = 'press expand\nwait 3\nstate';
    } else {
      const [a, b] = all[0];
      if (Math.abs(center(s, a) - center(s, b)) < s.boardWindow[3] - 200) {
        await bring([a, b], () => (center(s, a) + center(s, b)) / 2);
        script = `tap ${a}\ntap ${b}\nwait 1.2\nstate`;
      } else {
        await bring([a], () => center(s, a));
        const picked = await run(page, `tap ${a}\nwait 0.3\nstate`);
        s = picked.states[0];
        await bring([b], () => center(s, b));
        script = `tap ${b}\nwait 1.2\nstate`;
      }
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
