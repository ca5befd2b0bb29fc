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

async function controlled(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
  });
}

test('the game starts and plays offline after the first visit', async () => {
  const {ctx, page} = await phonePage(env);
  try {
    await openGame(page, env.url('seed=7&automation=1&network=0'));
    await controlled(page);
    await env.stopServing();
    await page.reload();
    await page.evaluate(() => numberMatch.firstFrame);
    const r = await run(page, 'frames 5\npress agree\nwait 4\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    assert.equal(r.states[0].totalCells, 9, 'the tutorial board is dealt');
  } finally {
    await ctx.close();
  }
});

test('a new build replaces the cached one', async () => {
  // Two builds in turn on one address: the second differs in its page script.
  const first = mkdtempSync(join(tmpdir(), 'nm-site-a-'));
  const second = mkdtempSync(join(tmpdir(), 'nm-site-b-'));
  cpSync(siteDir, first, {recursive: true});
  cpSync(siteDir, second, {recursive: true});
  const sw = readFileSync(join(second, 'sw.js'), 'utf8');
  const oldVersion = /var VERSION = '([^']+)'/.exec(sw)[1];
  writeFileSync(join(second, 'sw.js'), sw.replace(oldVersion, 'next-build'));
  writeFileSync(join(second, 'page.js'), readFileSync(join(second, 'page.js'), 'utf8') +
                                             '\nwindow.nmBuild = "next";\n');
  const a = await serveSite(env, first);
  const port = a.port;
  const {ctx, page} = await phonePage(env);
  try {
    const url = `http://127.0.0.1:${port}/?automation=1&network=0`;
    await openGame(page, url);
    await controlled(page);
    await a.stop();
    const b = await serveSite(env, second, port);
    try {
      // The next visit finds the new worker, which installs the new build and takes over.
      await page.reload();
      await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        await reg.update();
        await new Promise((resolve) => {
          const check = async () => {
            const keys = await caches.keys();
            if (keys.includes('numbermatch-next-build') && keys.length === 1) resolve();
            else setTimeout(check, 50);
          };
          check();
        });
      });
      await page.reload();
      await page.evaluate(() => numberMatch.firstFrame);
      assert.equal(await page.evaluate(() => window.nmBuild), 'next');
      assert.deepEqual(await page.evaluate(() => caches.keys()), ['numbermatch-next-build']);
    } finally {
      await b.stop();
    }
  } finally {
    await ctx.close();
    rmSync(first, {recursive: true, force: true});
    rmSync(second, {recursive: true, force: true});
  }
});

// A returning player never asks for an update: the page does. The launch that finds the new
// build still plays the old one whole; the launch after it plays the new one, and offline too.
test('a deployed build reaches a returning player by the launch after it was found', {skip: engine !== 'chromium' && 'written for Chromium'}, async () => {
  const first = mkdtempSync(join(tmpdir(), 'nm-site-a-'));
  const second = mkdtempSync(join(tmpdir(), 'nm-site-b-'));
  cpSync(siteDir, first, {recursive: true});
  cpSync(siteDir, second, {recursive: true});
  const sw = readFileSync(join(second, 'sw.js'), 'utf8');
  const oldVersion = /var VERSION = '([^']+)'/.exec(sw)[1];
  writeFileSync(join(second, 'sw.js'), sw.replace(oldVersion, 'next-build'));
  writeFileSync(join(second, 'page.js'), readFileSync(join(second, 'page.js'), 'utf8') +
                                             '\nwindow.nmBuild = "next";\n');
  const a = await serveSite(env, first);
  const port = a.port;
  const {ctx, page} = await phonePage(env);
  try {
    const url = `http://127.0.0.1:${port}/?automation=1&network=0`;
    await openGame(page, url);
    await controlled(page);
    await a.stop();
    const b = await serveSite(env, second, port);
    try {
      await page.reload();
      await page.evaluate(() => numberMatch.firstFrame);
      assert.equal(await page.evaluate(() => window.nmBuild), undefined, 'the found build waits');
      assert.equal((await run(page, 'frames 2\nstate')).status, 0, 'the old build plays whole');
      // The new worker caches the new build by itself and takes over.
      await page.evaluate(() => new Promise((resolve) => {
        const check = async () => {
          const keys = await caches.keys();
          if (keys.length === 1 && keys[0] === 'numbermatch-next-build') resolve();
          else setTimeout(check, 50);
        };
        check();
      }));
    } finally {
      await b.stop();
    }
    // The next launch, offline: the new build, from its cache.
    await page.reload();
    await page.evaluate(() => numberMatch.firstFrame);
    assert.equal(await page.evaluate(() => window.nmBuild), 'next');
    const r = await run(page, 'frames 5\npress agree\nwait 4\nstate');
    assert.equal(r.status, 0, r.err.join('\n'));
    assert.equal(r.states[0].totalCells, 9);
  } finally {
    await ctx.close();
    rmSync(first, {recursive: true, force: true});
    rmSync(second, {recursive: true, force: true});
  }
});
