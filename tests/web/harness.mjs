// harness.mjs: what the browser tests share: the built page served on loopback, Debian's
// Chromium driven headless through playwright-core in a phone's viewport with touch, scripts run
// through the page's numberMatch.run, and PNG screenshots read back for pixel checks.
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

import {decodePng, encodePng} from '../../web/png.mjs';
import {serve} from '../../web/serve.mjs';

export {decodePng};

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = resolve(here, '../..');
export const siteDir = process.env.NM_SITE || join(sourceDir, 'build/web/site');
export const screenshotDir = process.env.NM_SCREENSHOT_DIR || join(sourceDir, 'build/web/screenshots');
export const nativeBinary = process.env.NM_NATIVE_BINARY || join(sourceDir, 'build/debug/numbermatch');

// A phone: 390 x 844 CSS pixels at three device pixels each, touch only.
export const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true,
                      hasTouch: true};

// A returning player's record: the game opens straight on a normal level.
export const returningRecord =
    '{"privacyPass":true,"highScore":0,"stage":1,"guideFinish":true,"tipsItemCount":3,' +
    '"hammerItemCount":2,"levelData":null,"audioOn":true,"vibrateOn":true}';
export const recordKey = 'numbermatch/userdata.json';

function findChromium() {
  if (process.env.NM_CHROMIUM) return process.env.NM_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found on PATH (install the chromium package or set NM_CHROMIUM)');
}

// One browser and one server for a test file; close() ends both. `args` adds browser switches.
export async function start({args = []} = {}) {
  if (!existsSync(join(siteDir, 'sw.js')))
    throw new Error(`no built page in ${siteDir} (build the web preset first)`);
  const {port, stop} = await serve(siteDir);
  const browser = await chromium.launch({
    executablePath: findChromium(),
    // WebGL 2 on the software rasteriser, and none of the browser's own network chatter.
    args: ['--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run',
           ...args],
  });
  const origin = `http://127.0.0.1:${port}`;
  return {
    browser,
    origin,
    url: (query = '') => `${origin}/${query ? '?' + query : ''}`,
    // Stops serving at once, open connections too: the page is offline from here on.
    stopServing: stop,
    close: async () => {
      await browser.close();
      await stop();
    },
  };
}

// A page that collects its console and errors. The game's log goes to the console ("[error] ...").
export async function phonePage(env, {context} = {}) {
  const ctx = context || await env.browser.newContext(phone);
  const page = await ctx.newPage();
  const consoleLines = [];
  const errors = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  return {ctx, page, consoleLines, errors};
}

// Opens the game and waits for its first frame.
export async function openGame(page, url) {
  await page.goto(url);
  await page.evaluate(() => numberMatch.firstFrame);
}

// Runs a script in the page. Screenshots come back as Buffers by name and are kept in the
// screenshot folder.
export async function run(page, script) {
  const r = await page.evaluate(async (text) => {
    const r = await numberMatch.run(text);
    // Base64 crosses to the test far faster than an array of numbers.
    const shots = {};
    for (const [name, bytes] of Object.entries(r.screenshots)) {
      let s = '';
      for (let i = 0; i < bytes.length; i += 32768)
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
      shots[name] = btoa(s);
    }
    return {status: r.status, out: r.out, err: r.err, screenshots: shots};
  }, script);
  const shots = {};
  for (const [name, text] of Object.entries(r.screenshots)) {
    shots[name] = Buffer.from(text, 'base64');
    mkdirSync(screenshotDir, {recursive: true});
    // The game writes uncompressed PNGs; the kept copies are compressed.
    writeFileSync(join(screenshotDir, name), encodePng(decodePng(shots[name])));
  }
  return {...r, screenshots: shots, states: r.out.map((l) => JSON.parse(l))};
}

// The canvas's height for a screen of w x h: 1080 units across and the screen's shape, between
// the 9:16 reference and a 21:9 phone (platform/common/Letterbox.h).
export function canvasHeightFor(w, h) {
  return Math.min(Math.max(1080 * h / w, 1920), 2520);
}

// The canvas inside a screenshot: maps canvas points (y up) to pixels.
export function canvasMapping(img) {
  const height = canvasHeightFor(img.width, img.height);
  const scale = Math.min(img.width / 1080, img.height / height);
  const ox = (img.width - 1080 * scale) / 2, oy = (img.height - height * scale) / 2;
  return {
    scale,
    height,
    pixel: (cx, cy) => [Math.round(ox + cx * scale), Math.round(oy + (height - cy) * scale)],
  };
}

export function pixel(img, x, y) {
  const i = (y * img.width + x) * 4;
  return [img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]];
}

export function hex(rgb) {
  return [(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255];
}

// The largest channel difference between two colours.
export function distance(a, b) {
  return Math.max(...a.map((v, i) => Math.abs(v - b[i])));
}
