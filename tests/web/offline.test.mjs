// offline.test.mjs: after a first visit the service worker serves the game with the server gone,
// and a new build replaces the cached one.
// engines: chromium firefox webkit
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {engine, openGame, phonePage, run, serveSite, siteDir, start} from './harness.mjs';

let env;
before(async () => {
  env = await start();
});
after(() => env.close());

// The first visit: the game opens and the worker takes charge of the page.
async function firstVisit(page, url) {
  await openGame(page, url);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
  });
}

// The page opened again, up to the game's first frame.
async function relaunch(page) {
  await page.reload();
  await page.evaluate(() => numberMatch.firstFrame);
}

// The game plays: the consent is given and the tutorial's board is dealt.
async function assertPlays(page) {
  const r = await run(page, 'frames 5\npress agree\nwait 4\nstate');
  assert.equal(r.status, 0, r.err.join('\n'));
  assert.equal(r.states[0].totalCells, 9, 'the tutorial board is dealt');
}

// Waits until the browser keeps this one cache and no other, for up to timeoutMs.
async function untilOnlyCache(page, name, timeoutMs = 30000) {
  const keys = await page.evaluate(([name, timeoutMs]) => new Promise((resolve) => {
    const until = performance.now() + timeoutMs;
    const check = async () => {
      const keys = await caches.keys();
      if ((keys.length === 1 && keys[0] === name) || performance.now() > until) resolve(keys);
      else setTimeout(check, 50);
    };
    check();
  }), [name, timeoutMs]);
  assert.deepEqual(keys, [name], `the caches after ${timeoutMs / 1000} s`);
}

// Two builds to deploy in turn on one address: the second differs in its page script, which
// sets window.nmBuild to "next", and its worker and version.txt say version "next-build".
function twoBuilds() {
  const first = mkdtempSync(join(tmpdir(), 'nm-site-a-'));
  const second = mkdtempSync(join(tmpdir(), 'nm-site-b-'));
  cpSync(siteDir, first, {recursive: true});
  cpSync(siteDir, second, {recursive: true});
  const sw = readFileSync(join(second, 'sw.js'), 'utf8');
  const oldVersion = /var VERSION = '([^']+)'/.exec(sw)[1];
  writeFileSync(join(second, 'sw.js'), sw.replace(oldVersion, 'next-build'));
  writeFileSync(join(second, 'version.txt'), 'next-build\n');
  writeFileSync(join(second, 'page.js'), readFileSync(join(second, 'page.js'), 'utf8') +
                                             '\nwindow.nmBuild = "next";\n');
  return {
    first,
    second,
    remove: () => {
      rmSync(first, {recursive: true, force: true});
      rmSync(second, {recursive: true, force: true});
    },
  };
}

test('the game starts and plays offline after the first visit', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await firstVisit(page, env.url('seed=7&automation=1&network=0'));
    await env.stopServing();
    await relaunch(page);
    await assertPlays(page);
  } finally {
    await ctx.close();
  }
});

// A host that leaves version.txt out still keeps the game for offline play.
test('without version.txt the game is still kept for offline play', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'nm-site-'));
  cpSync(siteDir, dir, {recursive: true});
  rmSync(join(dir, 'version.txt'));
  const s = await serveSite(env, dir);
  const {ctx, page} = await phonePage(env);
  try {
    await firstVisit(page, `http://127.0.0.1:${s.port}/?automation=1&network=0`);
    await s.stop();
    await relaunch(page);
    await assertPlays(page);
  } finally {
    await ctx.close();
    await s.stop();
    rmSync(dir, {recursive: true, force: true});
  }
});

// A worker still answering the page after a newer build deleted its cache (the moment between the
// new worker's activation and its taking over the page) must not make that cache again, or the
// old build's files would be kept beside the new ones for good.
test('a worker whose cache is gone does not make it again', async () => {
  const s = await serveSite(env, siteDir);
  const {ctx, page} = await phonePage(env);
  try {
    await firstVisit(page, `http://127.0.0.1:${s.port}/?automation=1&network=0`);
    const keys = await page.evaluate(async () => {
      const [mine] = await caches.keys();
      await caches.delete(mine);
      const r = await fetch('page.js');
      await r.text();
      return caches.keys();
    });
    assert.deepEqual(keys, []);
  } finally {
    await ctx.close();
    await s.stop();
  }
});

// A first visit to the first of two builds; then the second is deployed on the same address, and
// whileServed runs while it is served, afterwards once it is not (offline).
async function redeploy(whileServed, afterwards = async () => {}) {
  const builds = twoBuilds();
  const a = await serveSite(env, builds.first);
  const port = a.port;
  const {ctx, page, consoleLines, errors} = await phonePage(env);
  try {
    await firstVisit(page, `http://127.0.0.1:${port}/?automation=1&network=0`);
    await a.stop();
    const b = await serveSite(env, builds.second, port);
    try {
      await whileServed(page);
    } finally {
      await b.stop();
    }
    await afterwards(page);
  } catch (e) {
    // What the page said about its looks for a new build.
    e.message += `\nthe page's console: ${JSON.stringify(consoleLines)}, errors: ${JSON.stringify(errors)}`;
    throw e;
  } finally {
    await ctx.close();
    builds.remove();
  }
}

test('a new build replaces the cached one', async () => {
  await redeploy(async (page) => {
    // The next visit finds the new build by itself; its worker installs it and takes over.
    await page.reload();
    await untilOnlyCache(page, 'numbermatch-next-build');
    await relaunch(page);
    assert.equal(await page.evaluate(() => window.nmBuild), 'next');
    assert.deepEqual(await page.evaluate(() => caches.keys()), ['numbermatch-next-build']);
  });
});

// A game left open across a deploy looks again when the player leaves it or comes back to it.
test('a game left open finds a new build when the player comes back to it', async () => {
  await redeploy(async (page) => {
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await untilOnlyCache(page, 'numbermatch-next-build');
  });
});

// A returning player never asks for an update: the page does. The launch that finds the new
// build still plays the old one whole; the launch after it plays the new one, and offline too.
test('a deployed build reaches a returning player by the launch after it was found', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  await redeploy(async (page) => {
    await relaunch(page);
    assert.equal(await page.evaluate(() => window.nmBuild), undefined, 'the found build waits');
    assert.equal((await run(page, 'frames 2\nstate')).status, 0, 'the old build plays whole');
    // The new worker caches the new build by itself and takes over.
    await untilOnlyCache(page, 'numbermatch-next-build');
  }, async (page) => {
    // The next launch, offline: the new build, from its cache.
    await relaunch(page);
    assert.equal(await page.evaluate(() => window.nmBuild), 'next');
    await assertPlays(page);
  });
});

// A slow phone: the page's frames keep its thread busy, which Chromium takes as a browser still
// starting up and puts off a worker's update check for a minute. A player who visited once (the
// game drawing, no automation) comes back after a deploy: the launch that finds the new build keeps
// it while the game plays, and every launch after it, a reload or a restarted browser, plays it.
test('a deploy reaches a returning player on a slow phone', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const builds = twoBuilds();
  const profile = mkdtempSync(join(tmpdir(), 'nm-profile-'));
  const asked = {worker: 0, version: 0};
  const countRequests = (s) => s.server.on('request', (req) => {
    if (req.url.startsWith('/sw.js')) ++asked.worker;
    if (req.url.startsWith('/version.txt')) ++asked.version;
  });
  let browser;
  // A launch of the browser, the phone's CPU six times slower, up to the game's first frame.
  const launch = async (url) => {
    browser = await env.driver.launchPersistent(profile);
    const page = browser.pages()[0] || await browser.newPage();
    const cdp = await browser.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 6});
    await openGame(page, url);
    return page;
  };
  const close = async () => {
    await browser.close();
    browser = null;
  };
  const buildOf = (page) => page.evaluate(() => window.nmBuild || 'first');
  const a = await serveSite(env, builds.first);
  const url = `http://127.0.0.1:${a.port}/?seed=7&network=0`;
  let b;
  try {
    let page = await launch(url);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
    });
    await close();
    await a.stop();
    b = await serveSite(env, builds.second, a.port);
    countRequests(b);

    page = await launch(url);
    assert.equal(await buildOf(page), 'first', 'the launch that finds the new build plays the old one');
    // Well inside the minute Chromium waits with its own check.
    await untilOnlyCache(page, 'numbermatch-next-build', 30000).catch((e) => {
      e.message += ` (asked for the worker ${asked.worker} times, for the version ${asked.version})`;
      throw e;
    });
    await page.reload();
    await page.evaluate(() => numberMatch.firstFrame);
    assert.equal(await buildOf(page), 'next', 'a reload plays the new build');
    await close();
    for (let i = 0; i < 2; ++i) {
      page = await launch(url);
      assert.equal(await buildOf(page), 'next', `launch ${i + 1} of a restarted browser plays the new build`);
      await close();
    }
  } finally {
    if (browser) await browser.close();
    if (b) await b.stop();
    await a.stop();
    builds.remove();
    rmSync(profile, {recursive: true, force: true});
  }
});
