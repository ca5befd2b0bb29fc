// bench.mjs: the browser build's figures, in Debian's headless Chromium (software WebGL) on a
// phone-sized page: page load to the first frame, the cost of a frame at a 2,240-position
// 9-column board, the largest frame of a tap, a removal, a scroll, a hint and an expansion at
// 2,240 and 9,216 positions, and the build's transferred size. Prints them; asserts nothing.
// Usage: node bench/web/bench.mjs [SITE_FOLDER] [BASE_SITE_FOLDER]   (default build/web/site;
// build the web preset). With a second folder (another build of the page, say main's), the
// size and the load figures are given for both, the loads taken in turn so both see the same
// machine. NM_BENCH_LOADS sets the number of loads (5), NM_BENCH_LOAD_ONLY=1 stops after them.
// NM_BENCH_JS_FLAGS passes flags to V8: with --no-wasm-lazy-compilation every function of the
// wasm is compiled before the game starts, where Chromium otherwise compiles each on its first
// call, inside the frame that first needs it.
import {readdirSync, readFileSync, statSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

// The harness serves the folder it is told of.
if (process.argv[2]) process.env.NM_SITE = resolve(process.argv[2]);
const {openGame, phonePage, recordKey, returningRecord, run, serveSite, siteDir, start} =
    await import('../../tests/web/harness.mjs');

const site = siteDir;
const base = process.argv[3] ? resolve(process.argv[3]) : null;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => (n / 1024).toFixed(0) + ' KB';
const loadCount = Number(process.env.NM_BENCH_LOADS || 5);

// ---------------------------------------------------------------- size
function transferred(dir, label) {
  let raw = 0, gz = 0, br = 0;
  const rows = [];
  for (const f of readdirSync(dir).sort()) {
    if (!statSync(join(dir, f)).isFile()) continue;
    const data = readFileSync(join(dir, f));
    const g = gzipSync(data, {level: 9}).length;
    const b = brotliCompressSync(data, {params: {[constants.BROTLI_PARAM_QUALITY]: 11}}).length;
    raw += data.length;
    gz += g;
    br += b;
    rows.push(`  ${f.padEnd(24)} ${kb(data.length).padStart(8)} ${kb(g).padStart(8)} gzip ${kb(b).padStart(8)} brotli`);
  }
  console.log(`transferred size (every file of the page)${label}:`);
  console.log(rows.join('\n'));
  console.log(`  ${'total'.padEnd(24)} ${kb(raw).padStart(8)} ${kb(gz).padStart(8)} gzip ${kb(br).padStart(8)} brotli`);
}
transferred(site, base ? ` of ${site}` : '');
if (base) transferred(base, ` of ${base}`);

// The page may be told to collect its garbage (see the largest frames below).
const env = await start({args: [`--js-flags=--expose-gc ${process.env.NM_BENCH_JS_FLAGS || ''}`]});
try {
  // ---------------------------------------------------------------- load
  // A first visit in a fresh profile (a context of its own: no cache, worker or record), until
  // the game's first frame is drawn; also when the wasm had arrived.
  const load = async (url) => {
    const {ctx, page} = await phonePage(env);
    // Live, not automation: an automated page builds its game only with the first script.
    await openGame(page, url);
    const r = await page.evaluate(() => ({
      firstFrame: numberMatch.firstFrameAt,
      wasm: performance.getEntriesByType('resource').find((e) => e.name.endsWith('.wasm'))?.responseEnd,
    }));
    await ctx.close();
    return r;
  };
  const sides = [{name: base ? 'this build' : '', url: env.url('network=0'), loads: []}];
  let baseServer = null;
  if (base) {
    baseServer = await serveSite(env, base);
    sides.push({name: 'base build', url: `http://127.0.0.1:${baseServer.port}/?network=0`, loads: []});
  }
  for (let i = 0; i < loadCount; ++i)
    for (const side of sides) side.loads.push(await load(side.url));
  for (const side of sides) {
    const ff = side.loads.map((l) => l.firstFrame), wasm = side.loads.map((l) => l.wasm);
    console.log(`page load to first frame${side.name ? ' (' + side.name + ')' : ''} (fresh browser profile, ` +
                `localhost): median ${median(ff).toFixed(0)} ms, min ${Math.min(...ff).toFixed(0)} ms over ` +
                `${ff.length}; the wasm had arrived at ${median(wasm).toFixed(0)} ms`);
  }
  if (baseServer) await baseServer.stop();
  if (!process.env.NM_BENCH_LOAD_ONLY) {

    // ---------------------------------------------------------------- frame
    let seed = 7;
    const digits = Array.from({length: 2240}, () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return 1 + (seed % 9);
    });
    for (const live of [false, true]) {
      const {ctx, page} = await phonePage(env);
      await page.goto(env.origin + '/version.txt');
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
      await openGame(page, env.url(`seed=7&network=0${live ? '' : '&automation=1'}`));
      const r = await run(page, `wait 4\ndeal 9 ${digits.join(' ')}\nwait 2\nstate`);
      if (r.status !== 0) throw new Error(r.err.join('\n'));
      const positions = r.states[0].totalCells;
      if (live) {
        // The page's own frames on requestAnimationFrame, averaged by the game.
        await page.waitForTimeout(5000);
        const s = await page.evaluate(() => numberMatch.stats());
        console.log(`frame CPU on the page's own frames at ${positions} positions: ${s.frameCpuMs.toFixed(2)} ms ` +
                    `(${s.batches} draw calls, ${s.quads} quads, ${s.texts} texts)`);
      } else {
        await page.evaluate(() => numberMatch.measureFrames(60));
        const ms = [];
        for (let i = 0; i < 5; ++i) ms.push(await page.evaluate(() => numberMatch.measureFrames(120)));
        const s = await page.evaluate(() => numberMatch.stats());
        console.log(`frame CPU (update + draw, 5 x 120 frames) at ${positions} positions: median ` +
                    `${median(ms).toFixed(2)} ms, min ${Math.min(...ms).toFixed(2)} ms; last run ` +
                    `${s.measuredUpdateMs.toFixed(2)} ms update and draw list, ${s.measuredDrawMs.toFixed(2)} ms drawing ` +
                    `(${s.batches} draw calls, ${s.quads} quads, ${s.texts} texts, ${s.atlasResets} atlas resets)`);
      }
      await ctx.close();
    }

    // ---------------------------------------------------------------- largest frame of each action
    // Every frame the scripts run is drawn and timed (the page's profiling switch); each action's
    // costliest frame is what a player would feel. The expansion doubles a board of half the size.
    const board = (n) => {
      let seed = 11;
      return Array.from({length: n}, () => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return 1 + (seed % 9);
      });
    };
    for (const positions of [2240, 9216]) {
      const {ctx, page} = await phonePage(env);
      await page.goto(env.origin + '/version.txt');
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
      await openGame(page, env.url('seed=7&network=0&automation=1'));
      const largest = async (script) => {
        // The bench's own state lines (every position's centre, at 9,216 positions) leave the
        // page garbage that a player's game never makes: collected first, so that no action
        // pays for it.
        await page.evaluate(() => { if (window.gc) window.gc(); });
        await page.evaluate(() => { numberMatch.profileFrames(true); numberMatch.takeLargestFrame(); });
        const r = await run(page, script);
        if (r.status !== 0) throw new Error(r.err.join('\n'));
        const ms = await page.evaluate(() => numberMatch.takeLargestFrame());
        const parts = await page.evaluate(() => numberMatch.largestFrameParts());
        await page.evaluate(() => numberMatch.profileFrames(false));
        partsOf.push(parts);
        return ms;
      };
      const figures = {expansion: []};
      const partsOf = [];
      const dealt = await run(page, `wait 4\ndeal 9 ${board(positions / 2).join(' ')}\nwait 2\nstate`);
      if (dealt.status !== 0) throw new Error(dealt.err.join('\n'));
      figures.expansion.push(await largest('press expand\nwait 3'));
      // Each action twice: the first of its kind also pays for what is made once (a sound's
      // samples, a text's glyphs), the second is the steady cost.
      for (let round = 0; round < 2; ++round) {
        const st = (await run(page, 'state')).states[0];
        if (st.totalCells !== positions) throw new Error(`the board has ${st.totalCells} positions, not ${positions}`);
        // A pair side by side in the rows on show (the board rests scrolled to its end).
        const [wx, wy, ww, wh] = st.boardWindow;
        const shown = (i) => {
          const [x, y] = st.cellCenters[i] || [-1, -1];
          return x > wx + 50 && x < wx + ww - 50 && y > wy + 50 && y < wy + wh - 50;
        };
        let pair = null;
        for (let i = st.cells.length - 2; i >= 0 && !pair; --i) {
          const a = st.cells[i], b = st.cells[i + 1];
          if ((i + 1) % st.cols !== 0 && a && b && (a === b || a + b === 10) && shown(i) && shown(i + 1))
            pair = [i, i + 1];
        }
        if (!pair) throw new Error('no pair on show');
        const lone = pair[0] - 2 * st.cols;
        const add = (k, v) => (figures[k] = figures[k] || []).push(v);
        add('tap', await largest(`tap ${lone}\nframes 40`));
        add('removal', await largest(`tap ${pair[0]}\ntap ${pair[1]}\nframes 90`));
        const [cx, cy] = [wx + ww / 2, wy + wh / 2];
        add('scroll', await largest(`drag ${cx} ${cy - 200} ${cx} ${cy + 300}\nwait 2`));
        add('hint', await largest('press tips\nframes 90'));
      }
      console.log(`largest frame at ${positions} positions (scene, draw list and drawing; first, again): ` +
                  Object.entries(figures).map(([k, v]) => `${k} ${v.map((x) => x.toFixed(1)).join(', ')} ms`).join('; '));
      // Where each of those frames went, in the order measured.
      console.log('  split (scene/draw list/drawing ms; texts drawn into the atlas and their ms; shapes made/put in the atlas): ' +
                  partsOf.map((p) => `${p.scene.toFixed(1)}/${p.drawList.toFixed(1)}/${p.draw.toFixed(1)} ` +
                              // An older build (bench/compare) tells fewer parts.
                              `${p.texts} ${(p.textMs ?? 0).toFixed(1)} ${p.shapesMade ?? '?'}/${p.shapeUploads ?? '?'}`).join(', '));
      await ctx.close();
    }
  }
} finally {
  await env.close();
}
