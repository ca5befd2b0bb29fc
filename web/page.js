// page.js: starts the game on the page. It checks that the browser can run it (a clear message
// instead of a blank page when it cannot), shows the loading state until the first frame,
// registers the service worker that keeps the game playable offline, and offers the automation
// entry point:
//
//   const r = await numberMatch.run('press agree\nwait 4\nstate');
//   r.status      0 when the script ended or quit, 2 when a line was bad or failed
//   r.out, r.err  lines, as the desktop program prints them on standard output and error
//   r.screenshots PNG bytes by the name a `screenshot NAME` line gave
(function() {
  'use strict';

  var statusBox = document.getElementById('status');
  var statusText = document.getElementById('status-text');
  var canvas = document.getElementById('canvas');
  var api = {};
  window.numberMatch = api;

  function show(zh, en, withReload) {
    statusBox.classList.add('failed');
    statusBox.classList.remove('gone');
    statusBox.style.display = '';
    statusText.textContent = '';
    statusText.appendChild(document.createTextNode(zh));
    statusText.appendChild(document.createElement('br'));
    statusText.appendChild(document.createTextNode(en));
    if (withReload) {
      var button = document.createElement('button');
      button.textContent = '重新开始 · Play again';
      button.addEventListener('click', function() { location.reload(); });
      statusBox.appendChild(button);
    }
    api.failed = zh + ' ' + en;
  }

  // A page that cannot start the game still answers automation: status 1 with the reason.
  function refuseScripts(why) {
    api.run = function() {
      return Promise.resolve({status: 1, out: [], err: [why], screenshots: {}});
    };
  }

  // The drawing context is made by the game itself: a trial one here would cost as much again
  // before the first frame. A browser that names WebGL 2 but cannot make one is told so when the
  // game's own attempt fails.
  function namesWebGL2() {
    return typeof WebGL2RenderingContext === 'function';
  }
  var noWebGL2 = ['这个浏览器不能使用 WebGL 2 图形，所以无法显示游戏。',
                  'This browser has no WebGL 2 graphics, which the game needs to draw. Please try a current browser, or turn hardware acceleration on.',
                  'This browser has no WebGL 2 graphics, which the game needs to draw.'];
  function canMakeWebGL2() {
    try {
      return !!canvas.getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    show('这个浏览器不能运行 WebAssembly，所以无法开始游戏。',
         'This browser cannot run WebAssembly, which the game needs. Please open it in a current browser.');
    refuseScripts('This browser cannot run WebAssembly, which the game needs.');
    return;
  }
  if (!namesWebGL2()) {
    show(noWebGL2[0], noWebGL2[1]);
    refuseScripts(noWebGL2[2]);
    return;
  }

  // The wasm compiles while it downloads (the preload in the page's head has started it), in
  // parallel with the game's script; the game instantiates the compiled module when it starts.
  var wasmUrl = 'numbermatch.wasm';
  function fetchWasm() {
    return fetch(wasmUrl, {credentials: 'same-origin'}).then(function(response) {
      if (!response.ok) throw new Error('failed to load ' + wasmUrl + ' (HTTP ' + response.status + ')');
      return response;
    });
  }
  function compileFromBytes() {
    return fetchWasm().then(function(r) { return r.arrayBuffer(); }).then(function(bytes) {
      return WebAssembly.compile(bytes);
    });
  }
  // A host that serves it under another type than application/wasm: compiled from its bytes.
  var compiled = typeof WebAssembly.compileStreaming === 'function'
      ? WebAssembly.compileStreaming(fetchWasm()).catch(compileFromBytes)
      : compileFromBytes();
  compiled.catch(function() {});

  // Offline play: a worker keeps this build. Browsers allow it on https and on this machine.
  //
  // The worker answers the game's files from its cache, so the page looks for a new build itself:
  // the build's version (version.txt, never cached) names the cache a worker of that build keeps
  // it in, and a build not kept yet is registered under its own script address. The browser's own
  // update check compares the script with the one it holds, and Chromium puts that off while it
  // thinks the browser is starting up, which a page drawing every frame on a slow phone keeps it
  // thinking for a minute: a new script address is installed at once. The new worker caches the
  // whole build beside the old one and serves it from the next launch on; this page goes on with
  // the files it has.
  var secure = location.protocol === 'https:' || location.hostname === 'localhost' ||
               location.hostname === '127.0.0.1';
  var workers = 'serviceWorker' in navigator && secure && typeof caches === 'object'
      ? navigator.serviceWorker : null;
  var looking = null;
  function deployedVersion() {
    return fetch('version.txt', {cache: 'no-store'}).then(function(r) {
      if (!r.ok) throw new Error('version.txt: HTTP ' + r.status);
      return r.text();
    }).then(function(text) {
      var version = text.trim();
      if (!/^[0-9A-Za-z._-]{1,64}$/.test(version)) throw new Error('version.txt holds no version');
      return version;
    });
  }
  // Kept: its worker's cache holds the wasm (the files are added all at once, or none). Matched
  // by name, never opened, since opening would make a cache a newer worker has just deleted.
  function isKept(version) {
    return caches.match('numbermatch.wasm', {cacheName: 'numbermatch-' + version})
        .then(function(hit) { return !!hit; });
  }
  // A look asked for while one runs (the page shown as a look started) runs once after it.
  var lookAgain = false;
  function keepNewestBuild() {
    if (!workers || navigator.onLine === false) return looking;
    if (looking) {
      lookAgain = true;
      return looking;
    }
    lookAgain = false;
    looking = deployedVersion().then(function(version) {
      return isKept(version).then(function(kept) {
        // The address of a worker already installing it registers nothing new.
        if (!kept) return workers.register('sw.js?v=' + version, {updateViaCache: 'none'});
      });
    }).catch(function(e) {
      // Unreachable, or refused: the kept build plays on, and the next look tries again. A host
      // without version.txt still gets a worker, which the browser's own check updates.
      console.warn('The game could not look for a new build: ' + ((e && e.message) || e));
      return workers.getRegistration().then(function(reg) {
        if (!reg) return workers.register('sw.js', {updateViaCache: 'none'});
      }).catch(function(e) {
        console.warn('The game cannot be kept for offline play: ' + ((e && e.message) || e));
      });
    }).then(function() {
      looking = null;
      if (lookAgain) keepNewestBuild();
    });
    return looking;
  }
  if (workers) {
    // A page a worker serves, and a first visit, look once the game shows its first frame (the
    // worker's start and its copy of the build would otherwise share the phone's CPU with the
    // game's start), and again whenever the player leaves it or comes back (a game left open
    // for days).
    document.addEventListener('visibilitychange', keepNewestBuild);
  }
  function askForUpdate() {
    if (!workers) return;
    if (!workers.controller) {
      keepNewestBuild();
      return;
    }
    workers.getRegistration().then(function(reg) {
      if (reg && reg.active) keepNewestBuild();
      else workers.ready.then(keepNewestBuild);
    }).catch(function(e) {
      console.warn('The game cannot be kept for offline play: ' + ((e && e.message) || e));
    });
  }

  var resolveReady, rejectReady, resolveFirstFrame;
  api.ready = new Promise(function(resolve, reject) {
    resolveReady = resolve;
    rejectReady = reject;
  });
  api.firstFrame = new Promise(function(resolve) { resolveFirstFrame = resolve; });
  api.ready.catch(function() {});

  function start() {
    createNumberMatch({
      canvas: canvas,
      onFirstFrame: function() {
        api.firstFrameAt = performance.now();
        statusBox.classList.add('gone');
        // Faded out, it leaves the page: its tiles' pulse would go on styling and compositing
        // every frame of the game beneath.
        setTimeout(function() {
          if (statusBox.classList.contains('gone')) statusBox.style.display = 'none';
        }, 400);
        resolveFirstFrame();
        askForUpdate();
      },
      instantiateWasm: function(imports, receive) {
        compiled.then(function(module) {
          return WebAssembly.instantiate(module, imports);
        }).then(function(instance) {
          receive(instance);
        }, function(e) {
          show('游戏无法开始。', 'The game could not start: ' + e);
          rejectReady(e);
        });
        return {};
      },
      onStartFailed: function(why) {
        if (!canMakeWebGL2()) {
          show(noWebGL2[0], noWebGL2[1]);
          refuseScripts(noWebGL2[2]);
          rejectReady(new Error(noWebGL2[2]));
          return;
        }
        show('游戏无法开始：' + why, 'The game could not start: ' + why);
        rejectReady(new Error(why));
      },
      onQuit: function() {
        show('游戏已退出。', 'The game has ended. You can close this page.', true);
      },
    }).then(function(module) {
      api.module = module;
      if (!api.failed) resolveReady(module);
    }, function(e) {
      show('游戏无法开始。', 'The game could not start: ' + e);
      rejectReady(e);
    });
  }

  var loader = document.createElement('script');
  loader.src = 'numbermatch.js';
  loader.onload = start;
  loader.onerror = function() {
    show('游戏文件没有加载成功，请检查网络后刷新。',
         'The game files did not load. Check the connection and reload the page.');
    rejectReady(new Error('numbermatch.js did not load'));
  };
  document.body.appendChild(loader);

  // A macrotask turn without the 4 ms clamp of nested timers: the browser delivers network
  // answers and paints between slices of a script.
  var channel = new MessageChannel();
  var turns = [];
  channel.port1.onmessage = function() { turns.shift()(); };
  function nextTurn(fn) {
    turns.push(fn);
    channel.port2.postMessage(0);
  }

  function runNow(module, text) {
    var sink = {out: [], err: [], screenshots: {}};
    module.automationSink = sink;
    function result(status) {
      module.automationSink = null;
      return {status: status, out: sink.out, err: sink.err, screenshots: sink.screenshots};
    }
    if (module.ccall('nm_script_begin', 'number', ['string'], [text]) !== 0) {
      return Promise.resolve(result(2));
    }
    return new Promise(function(resolve) {
      function slice() {
        var until = performance.now() + 12;
        var step = 0;
        try {
          do {
            step = module._nm_script_step();
          } while (step === 0 && performance.now() < until);
        } catch (e) {
          // The game stopped with a fault (an abort of the WebAssembly): the script cannot go on.
          sink.err.push('the game stopped: ' + e);
          step = 2;
        }
        if (step === 0) {
          nextTurn(slice);
        } else {
          resolve(result(step === 1 ? 0 : 2));
        }
      }
      slice();
    });
  }

  // Scripts run one after another, never interleaved. A game that could not start answers
  // with status 1 and the reason.
  var queue = Promise.resolve();
  api.run = function(text) {
    var job = queue.then(function() { return api.ready; }).then(function(module) {
      return runNow(module, String(text));
    }, function(e) {
      return {status: 1, out: [], err: ['The game could not start: ' + ((e && e.message) || e)],
              screenshots: {}};
    });
    queue = job.catch(function() {});
    return job;
  };

  // The canvas's size in its units: 1080 across, as tall as the screen's shape makes it.
  api.canvasSize = function() {
    var f = mapping();
    return {width: f[5], height: f[6]};
  };
  function mapping() {
    var m = api.module;
    var out = m._malloc(28);
    m._nm_mapping(out);
    var f = new Float32Array(m.HEAPF32.buffer, out, 7).slice();
    m._free(out);
    return f;
  }

  // Where a canvas point (canvas units, y up from the bottom edge) is in the page, for real
  // touches.
  api.clientPoint = function(x, y) {
    var f = mapping();
    var r = canvas.getBoundingClientRect();
    var px = f[1] + x * f[0], py = f[2] + (f[6] - y) * f[0];
    return {x: r.left + px * r.width / f[3], y: r.top + py * r.height / f[4]};
  };

  // The area a named control takes taps in, in page (CSS) pixels; null when it is not on screen.
  api.controlRect = function(name) {
    var m = api.module;
    var out = m._malloc(16);
    var shown = m.ccall('nm_control_rect', 'number', ['string', 'number'], [String(name), out]);
    var f = new Float32Array(m.HEAPF32.buffer, out, 4).slice();
    m._free(out);
    if (!shown) return null;
    var a = api.clientPoint(f[0], f[1] + f[3]), b = api.clientPoint(f[0] + f[2], f[1]);
    return {x: a.x, y: a.y, width: b.x - a.x, height: b.y - a.y};
  };

  // The same for a named control (agree, tips, settings, ...); null when it is not on screen.
  api.controlPoint = function(name) {
    var m = api.module;
    var out = m._malloc(8);
    var shown = m.ccall('nm_control_center', 'number', ['string', 'number'], [String(name), out]);
    var f = new Float32Array(m.HEAPF32.buffer, out, 2).slice();
    m._free(out);
    return shown ? api.clientPoint(f[0], f[1]) : null;
  };

  // The state of the game's audio context: 'running' once sound can be heard ('none' before
  // the page has made one).
  api.audioState = function() {
    return api.module && api.module.nmAudioState ? api.module.nmAudioState() : 'none';
  };

  api.stats = function() {
    var m = api.module;
    return JSON.parse(m.UTF8ToString(m._nm_render_stats()));
  };

  // For benchmarks: while on, every frame a script runs is drawn too, and
  // takeLargestFrame() gives the costliest since it was last asked (milliseconds).
  api.profileFrames = function(on) {
    api.module._nm_profile_frames(on ? 1 : 0);
  };
  api.takeLargestFrame = function() {
    return api.module._nm_take_largest_frame();
  };
  // The parts of the frame takeLargestFrame() gave: scene, draw list, drawing (milliseconds),
  // the texts it drew into the atlas and their time, the shapes it made and those it put there.
  api.largestFrameParts = function() {
    var m = api.module;
    return {scene: m._nm_largest_frame_part(0), drawList: m._nm_largest_frame_part(1),
            draw: m._nm_largest_frame_part(2), texts: m._nm_largest_frame_part(3),
            textMs: m._nm_largest_frame_part(4), shapesMade: m._nm_largest_frame_part(5),
            shapeUploads: m._nm_largest_frame_part(6)};
  };

  // Mean cost of n frames, each updated and drawn, in milliseconds.
  api.measureFrames = function(n) {
    return api.module._nm_measure_frames(n);
  };
})();
