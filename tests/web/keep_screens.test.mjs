// keep_screens.test.mjs: the settings' two switches beyond the rules and the undo control on the
// phones of the layout, screenshots kept (pages of a chosen size: Chromium's contexts).
// engines: chromium
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {openGame, recordKey, returningRecord, run, screenshotDir, start} from './harness.mjs';

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

const keeping = returningRecord.slice(0, -1) + ',"keepGame":true,"allowUndo":true}';

// The two switches and the undo control on the phones of the layout: screenshots kept, every
// control on screen, a finger's size, and clear of the others.
const phones = [
  {name: 'phone_390x844', width: 390, height: 844, dpr: 3, notch: [47, 0, 34, 0]},
  {name: 'phone_360x740', width: 360, height: 740, dpr: 2},
  {name: 'phone_412x915', width: 412, height: 915, dpr: 2.625},
];

for (const s of phones) {
  test(`the switches and the undo control on ${s.name}`, async () => {
    const ctx = await env.browser.newContext({viewport: {width: s.width, height: s.height},
                                              deviceScaleFactor: s.dpr, isMobile: true, hasTouch: true});
    const page = await ctx.newPage();
    try {
      await page.goto(env.origin + '/version.txt');
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, keeping]);
      const notch = s.notch ? `&safearea=${s.notch.join(',')}` : '';
      await openGame(page, env.url(`seed=7&automation=1&network=0${notch}`));
      let r = await run(page, `wait 4\ntap 0\ntap 1\nwait 1\nscreenshot web_undo_${s.name}.png`);
      assert.equal(r.status, 0, r.err.join('\n'));
      const undo = await page.evaluate(() => numberMatch.controlRect('undo'));
      const gear = await page.evaluate(() => numberMatch.controlRect('settings'));
      assert.ok(undo && undo.width >= 44 && undo.height >= 44, JSON.stringify(undo));
      assert.ok(undo.x + undo.width < gear.x, 'the undo control clear of the gear');
      assert.ok(undo.y >= (s.notch ? s.notch[0] : 0), 'the undo control below the notch');
      writeFileSync(join(screenshotDir, `web_undo_${s.name}.png`), r.screenshots[`web_undo_${s.name}.png`]);

      r = await run(page, `press settings\nwait 0.6\nscreenshot web_settings_${s.name}.png`);
      assert.equal(r.status, 0, r.err.join('\n'));
      writeFileSync(join(screenshotDir, `web_settings_${s.name}.png`),
                    r.screenshots[`web_settings_${s.name}.png`]);
      const rows = [];
      for (const n of ['audio', 'vibrate', 'keepgame', 'allowundo', 'restart', 'close']) {
        const rect = await page.evaluate((name) => numberMatch.controlRect(name), n);
        assert.ok(rect && rect.width >= 44 && rect.height >= 44, `${n}: ${JSON.stringify(rect)}`);
        assert.ok(rect.y >= 0 && rect.y + rect.height <= s.height, `${n} on screen`);
        rows.push(rect);
      }
      for (let i = 1; i < rows.length; ++i)
        assert.ok(rows[i].y >= rows[i - 1].y + rows[i - 1].height - 1, 'rows in order, apart');
    } finally {
      await ctx.close();
    }
  });
}
