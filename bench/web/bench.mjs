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
// --throttle=N (or NM_BENCH_THROTTLE=N) slows every page's CPU N times (Chromium's
// Emulation.setCPUThrottlingRate; 6 stands for a mid-range phone). Also measured: the frames a
// second of the opening (a returning player's and a first visit's), a stage clear and a game
// over, against a page that only clears a WebGL canvas of the same size, with the longest gap
// between frames and the page's longest callback; and the frames drawn and WebGL calls made over
// 2 s at rest, then whether a tap and a resize draw again.
// Each measured action is checked to have done what it names.
import {readdirSync, readFileSync, statSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const throttleArg = process.argv.find((a) => a.startsWith('--throttle='));
const positional = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const throttle = Number(throttleArg ? throttleArg.split('=')[1] : process.env.NM_BENCH_THROTTLE || 1);
if (!(throttle >= 1)) throw new Error(`--throttle needs a rate of 1 or more, not ${throttleArg}`);

// The harness serves the folder it is told of.
if (positional[0]) process.env.NM_SITE = resolve(positional[0]);
const {openGame, phonePage, recordKey, returningRecord, run, serveSite, siteDir, start} =
    await import('../../tests/web/harness.mjs');

const site = siteDir;
const base = positional[1] ? resolve(positional[1]) : null;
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
if (throttle > 1) console.log(`CPU throttled ${throttle}x (Emulation.setCPUThrottlingRate)`);

// Every page is throttled before it loads anything, and counts its WebGL calls and the frames
// the browser gives it (requestAnimationFrame callbacks of its own, with their gaps).
const benchPage = async () => {
  const {ctx, page} = await phonePage(env);
  if (throttle > 1) {
    const cdp = await ctx.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: throttle});
  }
  await page.addInitScript(instrument);
  return {ctx, page};
};
function instrument() {
  {
    // longest: the page's longest frame callback (requestAnimationFrame) while counting, the
    // bench's own tick aside; longestOther: its longest idle callback or timer, which the
    // browser runs between frames.
    const counts = {gl: 0, frames: [], counting: false, longest: 0, longestOther: 0};
    window.__bench = counts;
    const timed = (fn, key) => function(...a) {
      const t0 = performance.now();
      try {
        return fn.apply(this, a);
      } finally {
        if (counts.counting) counts[key] = Math.max(counts[key], performance.now() - t0);
      }
    };
    const bareRaf = window.requestAnimationFrame.bind(window);
    for (const name of ['requestAnimationFrame', 'requestIdleCallback', 'setTimeout']) {
      const f = window[name];
      const key = name === 'requestAnimationFrame' ? 'longest' : 'longestOther';
      if (typeof f === 'function')
        window[name] = function(cb, ...rest) { return f.call(window, typeof cb === 'function' ? timed(cb, key) : cb, ...rest); };
    }
    const proto = window.WebGL2RenderingContext && WebGL2RenderingContext.prototype;
    if (proto) {
      for (const name of Object.getOwnPropertyNames(proto)) {
        const d = Object.getOwnPropertyDescriptor(proto, name);
        if (!d || typeof d.value !== 'function' || name === 'constructor') continue;
        const f = d.value;
        proto[name] = function(...a) { ++counts.gl; return f.apply(this, a); };
      }
    }
    const raf = bareRaf;
    // With fromFirstFrame set, counting starts by itself at the browser's frame after the one
    // that showed the game's first frame, so that nothing the page does after it is missed.
    const tick = (t) => {
      if (counts.fromFirstFrame && !counts.counting && window.numberMatch &&
          numberMatch.firstFrameAt !== undefined) {
        counts.frames = [];
        counts.longest = counts.longestOther = 0;
        counts.drawn0 = 0;
        counts.startedAt = performance.now();
        counts.counting = true;
      }
      if (counts.counting) counts.frames.push(t);
      raf(tick);
    };
    raf(tick);
  }
}
// Frames a second, the longest gap between frames and the page's longest callback over `ms`,
// from now, or from the game's first frame on a page opened with counting from it; with the game
// on the page, also the frames it drew.
const frameRate = async (page, ms) => {
  const waited = await page.evaluate(() => {
    if (__bench.counting) return performance.now() - __bench.startedAt;
    __bench.frames = [];
    __bench.longest = 0;
    __bench.longestOther = 0;
    __bench.counting = true;
    __bench.drawn0 = window.numberMatch && numberMatch.module ? numberMatch.stats().framesDrawn : 0;
    return 0;
  });
  await page.waitForTimeout(Math.max(0, ms - waited));
  return page.evaluate(() => {
    __bench.counting = false;
    const f = __bench.frames;
    let gap = 0;
    for (let i = 1; i < f.length; ++i) gap = Math.max(gap, f[i] - f[i - 1]);
    const span = f.length > 1 ? f[f.length - 1] - f[0] : 0;
    const drawn = window.numberMatch && numberMatch.module ? numberMatch.stats().framesDrawn - __bench.drawn0 : 0;
    return {fps: span > 0 ? (f.length - 1) * 1000 / span : 0, gap, longest: __bench.longest,
            longestOther: __bench.longestOther, drawn};
  });
};
try {
  // ---------------------------------------------------------------- load
  // A first visit in a fresh profile (a context of its own: no cache, worker or record), until
  // the game's first frame is drawn; also when the wasm had arrived.
  const load = async (url) => {
    const {ctx, page} = await benchPage();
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

    // ---------------------------------------------------------------- the opening, a stage clear, game over
    // The frames a second over 5 s of each motion, against a page that only clears a WebGL
    // canvas of the same size (measured first, on the same browser): a returning player's
    // opening (the square's orbit and the first board dealt) from its first frame, a new
    // player's (the consent panel) likewise, a stage cleared by its last pair (the overlay and
    // the next stage's deal) and a game over (no pair and no expansion left: the finish card),
    // each from the tap that starts it. Also the longest gap between the browser's frames, the
    // page's longest frame (its requestAnimationFrame callback) and its longest idle callback
    // or timer.
    {
      const clear = await (async () => {
        const {ctx, page} = await benchPage();
        await page.setContent(`<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
          <body style="margin:0;background:#000">
          <canvas id="c" style="display:block;width:100vw;height:100vh"></canvas><script>
          const c = document.getElementById('c');
          c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
          const gl = c.getContext('webgl2');
          const frame = () => { gl.clearColor(0.9, 0.9, 0.9, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); };
          requestAnimationFrame(frame);</script></body>`);
        // A page set from text runs no init script.
        await page.evaluate(instrument);
        await page.waitForTimeout(500);
        const r = await frameRate(page, 5000);
        await ctx.close();
        return r;
      })();
      const line = (name, r) => {
        const share = (100 * r.fps / Math.max(clear.fps, 1e-9)).toFixed(0);
        console.log(`  ${name.padEnd(34)} ${r.fps.toFixed(1).padStart(5)} frames a second (${share} % of the clear page's), ` +
                    `${r.drawn} drawn; longest gap ${r.gap.toFixed(1)} ms, longest frame ${r.longest.toFixed(1)} ms, ` +
                    `idle callback or timer ${r.longestOther.toFixed(1)} ms`);
      };
      console.log(`frames a second over 5 s (a page that only clears the same canvas: ${clear.fps.toFixed(1)}, ` +
                  `longest gap ${clear.gap.toFixed(1)} ms, longest frame ${clear.longest.toFixed(1)} ms):`);
      const returning = async (ctxPage) => {
        await ctxPage.goto(env.origin + '/version.txt');
        await ctxPage.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
      };
      for (const first of [false, true]) {
        const {ctx, page} = await benchPage();
        if (!first) await returning(page);
        await page.addInitScript(() => { window.__bench.fromFirstFrame = true; });
        await openGame(page, env.url('seed=7&network=0'));
        line(first ? 'a first visit (the consent panel)' : 'the opening (a returning player)', await frameRate(page, 5000));
        await ctx.close();
      }
      // The live game, scripted only to set each motion up: the script ends with the tap, and
      // the page's own frames play what follows.
      const {ctx, page} = await benchPage();
      await returning(page);
      await openGame(page, env.url('seed=7&network=0'));
      await page.waitForTimeout(6000);
      const cleared = await run(page, 'deal 2 5 5\ntap 0\ntap 1');
      if (cleared.status !== 0) throw new Error(cleared.err.join('\n'));
      const clearRate = await frameRate(page, 5000);
      const afterClear = (await run(page, 'state')).states[0];
      if (afterClear.stage !== 2) throw new Error(`the stage clear left stage ${afterClear.stage}, not 2`);
      line('a stage clear', clearRate);
      await page.waitForTimeout(3000);
      // Every expansion used on a board of no pair, then the last pair taken from a board that
      // leaves none.
      const expansions = afterClear.items.expand;
      const spend = await run(page, 'deal 4 1 2 3 4\n' + 'press expand\nwait 2.5\n'.repeat(expansions));
      if (spend.status !== 0) throw new Error(spend.err.join('\n'));
      await page.waitForTimeout(3000);
      const over = await run(page, 'deal 3 5 5 1 2 4 2\ntap 0\ntap 1');
      if (over.status !== 0) throw new Error(over.err.join('\n'));
      const overRate = await frameRate(page, 5000);
      const afterOver = (await run(page, 'state')).states[0];
      if (afterOver.state !== 'GAMEOVER') throw new Error(`the game over left the game in ${afterOver.state}`);
      line('game over', overRate);
      await ctx.close();
    }

    // ---------------------------------------------------------------- at rest
    // A returning player's board, left alone: after 2 s of rest, the frames drawn and the WebGL
    // calls made over the next 2 s; then a tap on a cell and a resize, each of which must draw.
    {
      const {ctx, page} = await benchPage();
      await page.goto(env.origin + '/version.txt');
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
      await openGame(page, env.url('seed=7&network=0'));
      // The opening and the deal, until 1 s goes by without a WebGL call (20 s at most: a
      // build that draws every frame never rests), then 2 s more.
      await page.waitForTimeout(8000);
      for (let t = 0; t < 20; ++t) {
        const g0 = await page.evaluate(() => __bench.gl);
        await page.waitForTimeout(1000);
        if ((await page.evaluate(() => __bench.gl)) === g0) break;
      }
      await page.waitForTimeout(2000);
      const before = await page.evaluate(() => ({drawn: numberMatch.stats().framesDrawn, gl: __bench.gl}));
      const rate = await frameRate(page, 2000);
      const after = await page.evaluate(() => ({drawn: numberMatch.stats().framesDrawn, gl: __bench.gl}));
      const drawnBy = async (act) => {
        const d0 = await page.evaluate(() => numberMatch.stats().framesDrawn);
        await act();
        // Two of the browser's frames: the event's and the next.
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        return (await page.evaluate(() => numberMatch.stats().framesDrawn)) - d0;
      };
      const tapDrawn = await drawnBy(async () => {
        const box = await page.evaluate(() => {
          const c = document.querySelector('canvas').getBoundingClientRect();
          return [c.left + c.width / 2, c.top + c.height / 2];
        });
        await page.mouse.click(box[0], box[1]);
      });
      const vp = page.viewportSize();
      const resizeDrawn = await drawnBy(() => page.setViewportSize({width: vp.width, height: vp.height - 40}));
      console.log(`at rest, over 2 s after 2 s of rest: ${after.drawn - before.drawn} frames drawn, ` +
                  `${after.gl - before.gl} WebGL calls (the browser's frames: ${rate.fps.toFixed(1)} a second); ` +
                  `frames drawn within two frames of a tap: ${tapDrawn}, of a resize: ${resizeDrawn}`);
      await ctx.close();
    }

    // ---------------------------------------------------------------- frame
    let seed = 7;
    const digits = Array.from({length: 2240}, () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return 1 + (seed % 9);
    });
    for (const live of [false, true]) {
      const {ctx, page} = await benchPage();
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
      const {ctx, page} = await benchPage();
      await page.goto(env.origin + '/version.txt');
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [recordKey, returningRecord]);
      await openGame(page, env.url('seed=7&network=0&automation=1'));
      // check(state after the action) says whether the action did what it names.
      const largest = async (script, name, check) => {
        // The bench's own state lines (every position's centre, at 9,216 positions) leave the
        // page garbage that a player's game never makes: collected first, so that no action
        // pays for it.
        await page.evaluate(() => { if (window.gc) window.gc(); });
        await page.evaluate(() => { numberMatch.profileFrames(true); numberMatch.takeLargestFrame(); });
        const r = await run(page, script);
        if (r.status !== 0) throw new Error(r.err.join('\n'));
        if (check) {
          const after = (await run(page, 'state')).states[0];
          if (!check(after, r.states)) throw new Error(`the ${name} at ${positions} positions did not do what it names`);
        }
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
      figures.expansion.push(await largest('press expand\nwait 3', 'expansion', (st) => st.totalCells === positions));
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
        // The lone cell picked first matches neither of the pair, so that the pair's first tap
        // moves the pick and its second removes the two (a match that is blocked would refuse).
        const matches = (a, b) => a && b && (a === b || a + b === 10);
        let lone = -1;
        for (let k = 2; k < 6 && lone < 0; ++k) {
          const i = pair[0] - k * st.cols;
          if (shown(i) && st.cells[i] && !matches(st.cells[i], st.cells[pair[0]]) &&
              !matches(st.cells[i], st.cells[pair[1]]))
            lone = i;
        }
        if (lone < 0) throw new Error('no lone cell on show');
        const add = (k, v) => (figures[k] = figures[k] || []).push(v);
        add('tap', await largest(`tap ${lone}\nframes 40`, 'tap', (s) => s.selected === lone));
        add('removal', await largest(`tap ${pair[0]}\ntap ${pair[1]}\nframes 90`, 'removal',
                                     (s) => !s.cells[pair[0]] && !s.cells[pair[1]]));
        const [cx, cy] = [wx + ww / 2, wy + wh / 2];
        const offset = (s) => JSON.stringify(s.cellCenters[0]);
        const beforeScroll = offset((await run(page, 'state')).states[0]);
        // Down the board's earlier rows (it rests at its end, where a drag the other way has
        // nowhere to go).
        add('scroll', await largest(`drag ${cx} ${cy + 300} ${cx} ${cy - 200}\nstate\nwait 2`, 'scroll',
                                    (s, during) => offset(during[0]) !== beforeScroll));
        const tips = (await run(page, 'state')).states[0].items.tips;
        add('hint', await largest('press tips\nframes 90', 'hint', (s) => s.items.tips === tips - 1));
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
