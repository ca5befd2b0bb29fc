// online_screens.test.mjs: the rankings' and the daily board's screens on the phones and the
// tablet of the layout (pages of a chosen size: Chromium's contexts) against the real score
// service: the settings with the rankings on, consent, nickname, the rankings panel, the daily
// calendar, the confirmation and the game-over card's rank line; screenshots kept, every control
// on screen and a finger's size.
// engines: chromium
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {openGame, recordKey, returningRecord, run, start} from './harness.mjs';
import {playToTheEnd, startService, waitFor} from './online_play.mjs';

let env, service;

before(async () => {
  env = await start();
  service = await startService([env.origin]);
});
after(async () => {
  service?.stop();
  await env?.close();
});

const screens = [
  {name: 'phone_390x844', width: 390, height: 844, dpr: 3, notch: [47, 0, 34, 0]},
  {name: 'phone_360x740', width: 360, height: 740, dpr: 2},
  {name: 'phone_412x915', width: 412, height: 915, dpr: 2.625},
  {name: 'tablet_820x1180', width: 820, height: 1180, dpr: 2},
];

async function checkControls(page, s, names) {
  for (const n of names) {
    const rect = await page.evaluate((name) => numberMatch.controlRect(name), n);
    assert.ok(rect && rect.width >= 44 && rect.height >= 44, `${s.name} ${n}: ${JSON.stringify(rect)}`);
    const top = s.notch ? s.notch[0] : 0, bottom = s.height - (s.notch ? s.notch[2] : 0);
    assert.ok(rect.y >= top - 1 && rect.y + rect.height <= bottom + 1, `${s.name} ${n} on screen`);
  }
}

for (const s of screens) {
  test(`the rankings' screens on ${s.name}`, async () => {
    const ctx = await env.browser.newContext({viewport: {width: s.width, height: s.height},
                                              deviceScaleFactor: s.dpr, isMobile: s.width < 600,
                                              hasTouch: true});
    const page = await ctx.newPage();
    const shot = (what) => `web_online_${what}_${s.name}.png`;
    try {
      await page.goto(env.origin + '/version.txt');
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
      const notch = s.notch ? `&safearea=${s.notch.join(',')}` : '';
      await openGame(page, env.url(`seed=7&automation=1&leaderboard=${service.url}/leaderboard${notch}`));
      let r = await run(page, `wait 3\npress settings\nwait 0.5\npress ranking\nwait 0.6\nscreenshot ${shot('consent')}`);
      assert.equal(r.status, 0, r.err.join('\n'));
      await checkControls(page, s, ['rankagree', 'rankcancel']);
      r = await run(page, `press rankagree\nwait 0.6\nscreenshot ${shot('nickname_empty')}`);
      await checkControls(page, s, ['nicknameok', 'nicknamecancel']);
      // The page's input element lies over the field the game draws.
      const input = await page.evaluate(() => {
        const e = document.getElementById('nm-text-input');
        const r = e.getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height, focused: document.activeElement === e};
      });
      const field = await page.evaluate(() => numberMatch.controlRect('nicknamefield'));
      assert.ok(Math.abs(input.x - field.x) < 2 && Math.abs(input.y - field.y) < 2 &&
                Math.abs(input.width - field.width) < 2, JSON.stringify({input, field}));
      assert.ok(input.focused, 'the keyboard opens on the field');
      await page.keyboard.type(`玩家${s.width}`);
      r = await run(page, `frames 2\nscreenshot ${shot('nickname_typed')}\nstate`);
      assert.equal(r.states[0].online.panels.nickname, true);
      await page.keyboard.press('Enter');
      r = await run(page, `frames 2\nwait 1\nstate\nscreenshot ${shot('settings')}`);
      assert.equal(r.states[0].online.nickname, `玩家${s.width}`, 'typed on the keyboard, sent on enter');
      await checkControls(page, s, ['ranking', 'daily', 'ranks', 'nickname', 'rankdelete', 'restart', 'close']);
      await waitFor(page, (x) => x.online.nextRun);

      r = await run(page, `press daily\nwait 0.6\nscreenshot ${shot('daily')}`);
      await checkControls(page, s, ['dailystart', 'dailyclose']);
      r = await run(page, `press dailystart\nwait 0.6\nscreenshot ${shot('confirm')}`);
      await checkControls(page, s, ['confirmyes', 'confirmno']);
      r = await run(page, 'press confirmno\nwait 0.5\npress restart\nwait 4\nstate');
      assert.equal(r.status, 0, r.err.join('\n'));
      const over = await playToTheEnd(page);
      assert.equal(over.state, 'GAMEOVER');
      await waitFor(page, (x) => x.online.lastRank && x.online.lastRank.players > 0);
      r = await run(page, `wait 0.5\nscreenshot ${shot('finish')}`);
      await checkControls(page, s, ['finishranks', 'finish']);
      await run(page, 'press finishranks');
      await waitFor(page, (x) => x.online.ranks.state === 'ready');
      r = await run(page, `wait 0.5\nscreenshot ${shot('ranks')}`);
      await checkControls(page, s, ['ranksdaily', 'ranksall', 'ranksrefresh', 'rankclose']);
      // A board nobody has played yet: the empty state, and the tabs swap their colours.
      r = await run(page, 'press ranksdaily');
      const empty = await waitFor(page, (x) => x.online.ranks.state !== 'loading');
      assert.equal(empty.online.ranks.state, 'empty');
      await run(page, `wait 0.5\nscreenshot ${shot('ranks_empty')}`);
    } finally {
      await ctx.close();
    }
  });
}
