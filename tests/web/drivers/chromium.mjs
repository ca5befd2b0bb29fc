// chromium.mjs: Debian's Chromium through playwright-core. Its pages are playwright's own (so a test
// may use all of playwright), with the touch calls every driver has added, sent over CDP.
import {execFileSync} from 'node:child_process';

import {chromium} from 'playwright-core';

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

// A phone: 390 x 844 CSS pixels at three device pixels each, touch only.
export const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true,
                      hasTouch: true};

// WebGL 2 on the software rasteriser, and none of the browser's own network chatter.
const switches = ['--enable-unsafe-swiftshader', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run'];

export async function launch({args = []} = {}) {
  const browser = await chromium.launch({executablePath: findChromium(), args: [...switches, ...args]});
  return {
    browser,
    viewport: {...phone.viewport, deviceScaleFactor: phone.deviceScaleFactor},
    newPage: async (context) => {
      const ctx = context || await browser.newContext(phone);
      const page = await ctx.newPage();
      const consoleLines = [];
      const errors = [];
      page.on('console', (m) => consoleLines.push(m.text()));
      page.on('pageerror', (e) => errors.push(e.message));
      let cdp;
      // points: where the finger goes down, moves through and lifts, in CSS pixels.
      page.touchPath = async (points, {holdMs = 40} = {}) => {
        cdp = cdp || await ctx.newCDPSession(page);
        const touch = (p) => ({x: p.x, y: p.y, id: 1});
        await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [touch(points[0])]});
        await new Promise((r) => setTimeout(r, holdMs));
        for (const p of points.slice(1))
          await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [touch(p)]});
        await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      };
      return {ctx, page, consoleLines, errors};
    },
    // A browser of its own on a profile folder that outlives it, as a phone's does: closed and
    // launched again, it keeps its storage, caches and workers. A playwright context, on a phone.
    launchPersistent: (profile) => chromium.launchPersistentContext(profile, {
      executablePath: findChromium(), args: switches, ...phone}),
    close: () => browser.close(),
  };
}
