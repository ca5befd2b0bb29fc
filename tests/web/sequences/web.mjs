// web.mjs: the screenshot sequences in the browser build (build/web/site, or NM_SITE) on the
// four phone-sized screens the layout is checked at. Usage: node web.mjs OUTDIR [PREFIX] (only the
// sequences whose names start with PREFIX; NM_REDUCED_MOTION=1 asks for reduced motion)
import {mkdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {openGame, recordKey, run, start} from '../harness.mjs';
import {sequences} from './scripts.mjs';

const [out, prefix = ''] = process.argv.slice(2);
if (!out) throw new Error('usage: node web.mjs OUTDIR');
const screens = [
  {name: '390x844', width: 390, height: 844, dpr: 3, notch: [47, 0, 34, 0]},
  {name: '360x740', width: 360, height: 740, dpr: 2},
  {name: '412x915', width: 412, height: 915, dpr: 2.625},
  {name: '820x1180', width: 820, height: 1180, dpr: 2},
];
const env = await start();
try {
  for (const sc of screens)
    for (const s of sequences.filter((q) => q.name.startsWith(prefix))) {
      const ctx = await env.browser.newContext({viewport: {width: sc.width, height: sc.height},
                                                deviceScaleFactor: sc.dpr, isMobile: true, hasTouch: true,
                                                reducedMotion: process.env.NM_REDUCED_MOTION ? 'reduce' : 'no-preference'});
      try {
        const page = await ctx.newPage();
        await page.goto(env.origin + '/version.txt');
        await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, s.record]);
        const notch = sc.notch ? `&safearea=${sc.notch.join(',')}` : '';
        await openGame(page, env.url(`seed=7&automation=1&network=0${notch}`));
        const r = await run(page, s.lines.join('\n'));
        if (r.status !== 0) throw new Error(`${sc.name} ${s.name}: ${r.err.join('\n')}`);
        const dir = join(out, sc.name, s.name);
        mkdirSync(dir, {recursive: true});
        for (const [n, png] of Object.entries(r.screenshots)) writeFileSync(join(dir, n), png);
        console.log(dir);
      } finally {
        await ctx.close();
      }
    }
} finally {
  await env.close();
}
