// webkit.mjs: WebKitGTK's MiniBrowser through WebKitWebDriver, with a small client of classic
// WebDriver over HTTP. Classic WebDriver has no console and no scripts run before the page's own, so
// the test server writes a hook into each HTML page: it keeps the page's console lines and errors,
// which go to the test with every evaluate, and runs the page's init scripts first. One session (a
// new MiniBrowser, with storage of its own) is one page; one page at a time per server.
import {spawn} from 'node:child_process';
import {existsSync} from 'node:fs';
import {createServer} from 'node:net';

import {startDisplay} from './display.mjs';

function findMiniBrowser() {
  if (process.env.NM_MINIBROWSER) return process.env.NM_MINIBROWSER;
  for (const dir of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib', '/usr/libexec'])
    for (const api of ['4.1', '4.0']) {
      const file = `${dir}/webkit2gtk-${api}/MiniBrowser`;
      if (existsSync(file)) return file;
    }
  throw new Error('no MiniBrowser found (install libwebkit2gtk-4.1-0 or set NM_MINIBROWSER)');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
  });
}

// MiniBrowser's window is never narrower than 447 CSS pixels; GDK_SCALE gives the phone's density.
const viewport = {width: 447, height: 844, deviceScaleFactor: 3};

// Runs before anything of the page's: keeps console lines and errors until the test collects them.
function hook() {
  if (window.__nmHook) return;
  const kept = window.__nmHook = {console: [], errors: []};
  const text = (v) => {
    if (typeof v === 'string') return v;
    try {
      return v instanceof Error ? String(v) : JSON.stringify(v) ?? String(v);
    } catch {
      return String(v);
    }
  };
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level];
    console[level] = function(...args) {
      kept.console.push(args.map(text).join(' '));
      return original.apply(this, args);
    };
  }
  addEventListener('error', (e) => kept.errors.push(e.error && e.error.message || e.message));
  addEventListener('unhandledrejection', (e) => kept.errors.push(String(e.reason && e.reason.message || e.reason)));
}

// Wrapped by the driver in a function whose last argument is the callback; the first is [source, arg].
const evaluateScript = `
  const done = arguments[arguments.length - 1];
  const [source, arg] = arguments[0];
  const drain = () => {
    const k = window.__nmHook;
    return k ? {console: k.console.splice(0), errors: k.errors.splice(0)} : {console: [], errors: []};
  };
  Promise.resolve()
      .then(() => (0, eval)('(' + source + ')')(arg))
      .then((value) => done({value: value === undefined ? null : value, ...drain()}),
            (e) => done({error: String(e && e.stack || e), ...drain()}));`;

export async function launch() {
  const x = await startDisplay();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`],
                       {stdio: ['ignore', 'ignore', 'pipe'], env: {...process.env, DISPLAY: x.display, GDK_SCALE: '3'}});
  const orphan = () => driver.kill();
  process.on('exit', orphan);
  let driverLog = '';
  driver.stderr.on('data', (d) => { driverLog = (driverLog + d).slice(-4000); });
  const base = `http://127.0.0.1:${port}`;
  const stop = async () => {
    process.off('exit', orphan);
    if (driver.exitCode === null) {
      const gone = new Promise((r) => driver.once('exit', r));
      driver.kill();
      await gone;
    }
    await x.stop();
  };

  async function call(method, path, body, timeoutMs) {
    let res;
    try {
      res = await fetch(base + path, {method, headers: {'Content-Type': 'application/json; charset=utf-8'},
                                      body: body === undefined ? undefined : JSON.stringify(body),
                                      signal: timeoutMs ? AbortSignal.timeout(timeoutMs) : undefined});
    } catch (e) {
      if (e.name === 'TimeoutError') throw e;
      throw new Error(`WebKitWebDriver unreachable (${e.cause?.message || e.message}): ${driverLog.trim()}`);
    }
    const answer = await res.json();
    if (!res.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }
  try {
    for (let i = 0;; ++i) {
      try {
        if ((await call('GET', '/status')).ready) break;
      } catch (e) {
        if (i === 100) throw e;
      }
      await new Promise((r) => setTimeout(r, 50));
    }
  } catch (e) {
    await stop();
    throw e;
  }

  let current = null;
  return {
    viewport,
    // The test server's rewrite of each HTML page: the hook and the open page's init scripts first.
    html: (text) => {
      const scripts = [`(${hook})();`, ...(current ? current.initScripts : [])]
                          .map((s) => `<script>${s.replace(/<\//g, '<\\/')}</script>`)
                          .join('');
      return /<head[^>]*>/i.test(text) ? text.replace(/<head[^>]*>/i, (m) => m + scripts) : scripts + text;
    },
    newPage: async () => {
      if (current) throw new Error('the WebKit driver opens one page at a time');
      // A MiniBrowser that exits as it starts leaves the driver waiting for it without end (seen
      // when the display reset under it, see display.mjs): such a start is given up after a while
      // and tried again.
      const capabilities = {alwaysMatch: {browserName: 'MiniBrowser',
                                          'webkitgtk:browserOptions': {binary: findMiniBrowser(), args: ['--automation']}}};
      let session;
      for (let attempt = 1;; ++attempt) {
        try {
          session = await call('POST', '/session', {capabilities}, 60000);
          break;
        } catch (e) {
          if (e.name !== 'TimeoutError' || attempt === 3) throw e;
          console.error(`MiniBrowser did not start within 60 s (attempt ${attempt}); trying again`);
        }
      }
      const page = new WebKitPage(call, `/session/${session.sessionId}`);
      current = page;
      const ctx = {
        close: async () => {
          current = null;
          await call('DELETE', page.session);
        },
      };
      try {
        await call('POST', `${page.session}/timeouts`, {script: 280000, pageLoad: 60000});
        await page.resize(viewport);
      } catch (e) {
        await ctx.close();
        throw e;
      }
      return {ctx, page, consoleLines: page.consoleLines, errors: page.errors};
    },
    close: stop,
  };
}

// The calls the tests make of a page, in playwright's words, over classic WebDriver.
class WebKitPage {
  constructor(call, session) {
    this.call = call;
    this.session = session;
    this.initScripts = [];
    this.consoleLines = [];
    this.errors = [];
  }
  // Sets the window so the page gets the wanted size in CSS pixels (the window's chrome comes on top).
  // The window manager resizes a moment after the call returns (on a loaded machine, long enough
  // for the page to answer with its old size), so the window is set again from what the page and
  // the window last showed until the page has the size, within a bounded time.
  async resize({width, height}) {
    await this.call('POST', `${this.session}/window/rect`, {width, height});
    const until = Date.now() + 20000;
    for (;;) {
      await new Promise((r) => setTimeout(r, 100));
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      if (Date.now() > until)
        throw new Error(`MiniBrowser's page is ${inner.join(' x ')}, not ${width} x ${height}`);
      const rect = await this.call('GET', `${this.session}/window/rect`);
      await this.call('POST', `${this.session}/window/rect`, {width, height: height + rect.height - inner[1]});
    }
  }
  async evaluate(fn, arg) {
    const r = await this.call('POST', `${this.session}/execute/async`,
                              {script: evaluateScript, args: [[String(fn), arg === undefined ? null : arg]]});
    this.consoleLines.push(...r.console);
    this.errors.push(...r.errors);
    if (r.error !== undefined) throw new Error(r.error);
    return r.value;
  }
  // What the page logged since the last evaluate is collected before it goes.
  async goto(url) {
    await this.evaluate(() => 0);
    await this.call('POST', `${this.session}/url`, {url});
  }
  async reload() {
    await this.evaluate(() => 0);
    await this.call('POST', `${this.session}/refresh`, {});
  }
  async addInitScript(fn, arg) {
    this.initScripts.push(`(${fn})(${JSON.stringify(arg === undefined ? null : arg)});`);
  }
  async waitForFunction(fn, arg) {
    while (!(await this.evaluate(fn, arg))) await new Promise((r) => setTimeout(r, 50));
  }
  // WebKitGTK delivers touch actions as mouse pointer events.
  async touchPath(points, {holdMs = 40} = {}) {
    const at = (p) => ({type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(p.x), y: Math.round(p.y)});
    const actions = [at(points[0]), {type: 'pointerDown', button: 0}, {type: 'pause', duration: holdMs},
                     ...points.slice(1).map((p) => ({...at(p), duration: 16})), {type: 'pointerUp', button: 0}];
    await this.call('POST', `${this.session}/actions`,
                    {actions: [{type: 'pointer', id: 'finger', parameters: {pointerType: 'touch'}, actions}]});
    await this.call('DELETE', `${this.session}/actions`);
  }
  async screenshot() {
    return Buffer.from(await this.call('GET', `${this.session}/screenshot`), 'base64');
  }
}
