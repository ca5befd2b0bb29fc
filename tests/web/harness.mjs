// harness.mjs: what the browser tests share: the built page served on loopback, Debian's
// Chromium driven headless through playwright-core in a phone's viewport with touch, scripts run
// through the page's numberMatch.run, and PNG screenshots read back for pixel checks.
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {crc32, deflateSync, inflateSync} from 'node:zlib';

import {chromium} from 'playwright-core';

import {serve} from '../../web/serve.mjs';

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

// One browser and one server for a test file; close() ends both.
export async function start() {
  if (!existsSync(join(siteDir, 'sw.js')))
    throw new Error(`no built page in ${siteDir} (build the web preset first)`);
  const {port, stop} = await serve(siteDir);
  const browser = await chromium.launch({
    executablePath: findChromium(),
    // WebGL 2 on the software rasteriser, and none of the browser's own network chatter.
    args: ['--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run'],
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

// ---------------------------------------------------------------- PNG reading
// An independent reader (any filter type), so a fault in the game's encoder cannot hide itself.
export function decodePng(buf) {
  const sig = [137, 80, 78, 71, 13, 10, 26, 10];
  sig.forEach((b, i) => {
    if (buf[i] !== b) throw new Error('not a PNG');
  });
  let pos = 8, width = 0, height = 0, depth = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const kind = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      type = data[9];
    } else if (kind === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  if (depth !== 8 || (type !== 6 && type !== 2)) throw new Error(`unsupported PNG ${depth}/${type}`);
  const channels = type === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    raw.copy(cur, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? cur[x - channels] : 0, b = prev[x],
            c = x >= channels ? prev[x - channels] : 0;
      let v = cur[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[x] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < channels; ++k) out[(y * width + x) * 4 + k] = cur[x * channels + k];
      if (channels === 3) out[(y * width + x) * 4 + 3] = 255;
    }
    cur.copy(prev);
  }
  return {width, height, rgba: out};
}

export function encodePng(img) {
  const chunk = (kind, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(kind, 4, 'ascii');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, tail]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(img.width, 0);
  ihdr.writeUInt32BE(img.height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  const stride = img.width * 4;
  const raw = Buffer.alloc((stride + 1) * img.height);
  for (let y = 0; y < img.height; ++y) img.rgba.copy(raw, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                        chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// The letterboxed canvas inside a screenshot: maps canvas points (1080 x 1920, y up) to pixels.
export function canvasMapping(img) {
  const scale = Math.min(img.width / 1080, img.height / 1920);
  const ox = (img.width - 1080 * scale) / 2, oy = (img.height - 1920 * scale) / 2;
  return {
    scale,
    pixel: (cx, cy) => [Math.round(ox + cx * scale), Math.round(oy + (1920 - cy) * scale)],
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
