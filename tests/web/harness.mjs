// harness.mjs: what the browser tests share: the built page served on loopback, a browser engine
// driven headless in a phone's viewport, scripts run through the page's numberMatch.run, and PNG
// screenshots read back for pixel checks. NM_BROWSER picks the engine: chromium (the default,
// through playwright-core), firefox (Firefox ESR, puppeteer-core over WebDriver BiDi) or webkit
// (WebKitGTK's MiniBrowser, classic WebDriver); drivers/ has one file each.
//
// Every engine's page answers the same calls, in playwright's words: goto(url), reload(),
// evaluate(fn, arg), addInitScript(fn, arg), waitForFunction(fn, arg), screenshot() (PNG bytes),
// and touchPath(points, {holdMs}) for a finger down at the first point, through the others and up
// (CSS pixels). A test file says which engines it runs on in a line "// engines: chromium firefox
// webkit" (none: chromium only); Chromium's pages are playwright's own, so a Chromium-only test may
// use the rest of playwright too.
import {existsSync, mkdirSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {decodePng} from '../../web/png.mjs';
import {serve} from '../../web/serve.mjs';

import {phone} from './drivers/chromium.mjs';

export {decodePng, phone};

export const engines = ['chromium', 'firefox', 'webkit'];
export const engine = process.env.NM_BROWSER || 'chromium';
if (!engines.includes(engine)) throw new Error(`NM_BROWSER=${engine}: the engines are ${engines.join(', ')}`);

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = resolve(here, '../..');
export const siteDir = process.env.NM_SITE || join(sourceDir, 'build/web/site');
// Chromium's screenshots in the folder itself, the other engines' in a folder each inside it.
export const screenshotDir = join(process.env.NM_SCREENSHOT_DIR || join(sourceDir, 'build/web/screenshots'),
                                  engine === 'chromium' ? '' : engine);
export const nativeBinary = process.env.NM_NATIVE_BINARY || join(sourceDir, 'build/debug/numbermatch');

// A returning player's record: the game opens straight on a normal level.
export const returningRecord =
    '{"privacyPass":true,"highScore":0,"stage":1,"guideFinish":true,"tipsItemCount":3,' +
    '"hammerItemCount":2,"levelData":null,"audioOn":true,"vibrateOn":true}';
export const recordKey = 'numbermatch/userdata.json';

// One browser and one server for a test file; close() ends both. viewport is the engine's page
// size in CSS pixels and its device pixel ratio. args adds switches to the browser (Chromium).
export async function start({args = []} = {}) {
  if (!existsSync(join(siteDir, 'sw.js')))
    throw new Error(`no built page in ${siteDir} (build the web preset first)`);
  // Only the engine in use loads its driver's packages.
  const driver = await (await import(`./drivers/${engine}.mjs`)).launch({args});
  let served;
  try {
    served = await serve(siteDir, 0, '127.0.0.1', {html: driver.html});
  } catch (e) {
    await driver.close();
    throw e;
  }
  const origin = `http://127.0.0.1:${served.port}`;
  return {
    engine,
    browser: driver.browser,
    viewport: driver.viewport,
    driver,
    origin,
    url: (query = '') => `${origin}/${query ? '?' + query : ''}`,
    // Stops serving at once, open connections too: the page is offline from here on.
    stopServing: served.stop,
    close: async () => {
      await driver.close();
      await served.stop();
    },
  };
}

// Another server of a site folder, with the engine's hooks in its pages (see web/serve.mjs).
export function serveSite(env, dir, port = 0) {
  return serve(dir, port, '127.0.0.1', {html: env.driver.html});
}

// A page that collects its console and errors. The game's log goes to the console ("[error] ...").
// context (Chromium only) opens the page in a playwright context of the test's own.
export async function phonePage(env, {context} = {}) {
  return env.driver.newPage(context);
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
    // Kept as the game wrote them (compressed by its own deflate).
    writeFileSync(join(screenshotDir, name), shots[name]);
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
