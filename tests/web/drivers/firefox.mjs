// firefox.mjs: Debian's Firefox ESR through puppeteer-core over WebDriver BiDi, on a virtual display
// (its WebGL needs one even headless). Each page gets a user context of its own: storage, caches and
// service workers apart, like a new playwright context.
import {execFileSync} from 'node:child_process';

import puppeteer from 'puppeteer-core';

import {startDisplay} from './display.mjs';

function findFirefox() {
  if (process.env.NM_FIREFOX) return process.env.NM_FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Firefox found on PATH (install the firefox-esr package or set NM_FIREFOX)');
}

const viewport = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

export async function launch() {
  const x = await startDisplay();
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: findFirefox(),
      headless: true,
      env: {...process.env, DISPLAY: x.display},
      protocolTimeout: 120000,
      extraPrefsFirefox: {
        // None of the browser's own network chatter.
        'network.captive-portal-service.enabled': false,
        'network.connectivity-service.enabled': false,
        'browser.safebrowsing.update.enabled': false,
      },
    });
  } catch (e) {
    await x.stop();
    throw e;
  }
  return {
    browser,
    viewport,
    newPage: async () => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(viewport);
      const consoleLines = [];
      const errors = [];
      page.on('console', (m) => consoleLines.push(m.text()));
      page.on('pageerror', (e) => errors.push(e.message));
      return {ctx: {close: () => context.close()}, page: new FirefoxPage(page), consoleLines, errors};
    },
    close: async () => {
      await browser.close();
      await x.stop();
    },
  };
}

// The calls the tests make of a page, in playwright's words, on a puppeteer page.
class FirefoxPage {
  constructor(page) {
    this.p = page;
  }
  async goto(url) {
    await this.p.goto(url);
  }
  async reload() {
    await this.p.reload();
  }
  evaluate(fn, arg) {
    return this.p.evaluate(fn, arg);
  }
  async addInitScript(fn, arg) {
    await this.p.evaluateOnNewDocument(fn, arg);
  }
  async waitForFunction(fn, arg) {
    await this.p.waitForFunction(fn, {}, arg);
  }
  async touchPath(points, {holdMs = 40} = {}) {
    const finger = await this.p.touchscreen.touchStart(points[0].x, points[0].y);
    await new Promise((r) => setTimeout(r, holdMs));
    for (const p of points.slice(1)) await finger.move(p.x, p.y);
    await finger.end();
  }
  screenshot() {
    return this.p.screenshot();
  }
}
