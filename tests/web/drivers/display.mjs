// display.mjs: a virtual X display (Xvfb) for the engines that need one even when headless: Firefox
// for WebGL, MiniBrowser for its window.
import {spawn} from 'node:child_process';

// Resolves to {display, stop}. The server picks a free display number and tells it on a pipe.
// It never resets: by default it does whenever its last client leaves, and a browser started in
// that moment (the next WebKit page, as the last one closes) cannot open the display and exits.
export function startDisplay({width = 1400, height = 2700} = {}) {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp',
                                '-noreset'],
                       {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  // A test process that ends without closing (an assertion out of turn, a timeout) takes it along.
  const orphan = () => server.kill();
  process.on('exit', orphan);
  let stderr = '';
  server.stderr.on('data', (d) => { stderr += d; });
  return new Promise((resolve, reject) => {
    let number = '';
    server.once('error', (e) => reject(new Error(`Xvfb did not start (${e.message}); install xvfb`)));
    server.once('exit', (code) => reject(new Error(`Xvfb stopped with status ${code}: ${stderr.trim()}`)));
    server.stdio[3].on('data', (d) => {
      number += d;
      if (!number.includes('\n')) return;
      resolve({
        display: ':' + number.trim(),
        stop: () => new Promise((done) => {
          process.off('exit', orphan);
          if (server.exitCode !== null) return done();
          server.once('exit', () => done());
          server.kill();
        }),
      });
    });
  });
}
