// library_web.js: the browser half of the web platform layer. The C++ side (src/platform/web/)
// calls these functions; they reach the page's canvas, canvas text, Web Audio, local storage,
// fetch and the vibration call. Strings cross as UTF-8 pointers; anything handed back that C++
// must free is allocated with _malloc.

mergeInto(LibraryManager.library, {
  // ------------------------------------------------------------------ shared state
  $NM: {
    textCanvas: null,
    textContext: null,
    audio: null,
    audioUnlocked: false,
    buffers: {},
    music: null,
    musicName: null,
    storage: undefined,  // the page's localStorage, null when refused, undefined before probing
    pointerIds: {},
    // Digits and Latin text first in families with a real bold face (Inter where it is
    // installed, the phones' own system faces, Roboto, Noto Sans, DejaVu Sans), so bold numbers
    // are never thickened by the browser; Chinese falls through to the CJK families after them.
    fontFamily: 'Inter, -apple-system, BlinkMacSystemFont, "SF Pro Text", "Helvetica Neue", Roboto, ' +
                '"Noto Sans", "Segoe UI", "DejaVu Sans", "PingFang SC", "Hiragino Sans GB", ' +
                '"Noto Sans CJK SC", "Source Han Sans SC", "Microsoft YaHei", "WenQuanYi Micro Hei", ' +
                'sans-serif',

    // The covered edges of the screen (a notch, a status bar, a home indicator) in CSS pixels:
    // top, right, bottom, left. The page's probe element reads env(safe-area-inset-*);
    // ?safearea=T,R,B,L stands in for a phone's (tests, and browsers that cannot emulate one).
    safeArea: function() {
      var given = new URLSearchParams(location.search).get('safearea');
      if (given !== null) {
        var v = given.split(',').map(function(s) { return Math.max(0, parseFloat(s) || 0); });
        return [v[0] || 0, v[1] || 0, v[2] || 0, v[3] || 0];
      }
      var probe = document.getElementById('safe-area');
      if (!probe) return [0, 0, 0, 0];
      var s = getComputedStyle(probe);
      return [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(function(p) {
        return parseFloat(p) || 0;
      });
    },
    safeAreaKey: '',
    safeAreaValue: [0, 0, 0, 0],

    newString: function(text) {
      var size = lengthBytesUTF8(text) + 1;
      var ptr = _malloc(size);
      stringToUTF8(text, ptr, size);
      return ptr;
    },

    // Local storage holds text, not bytes. A record's bytes are stored as the text they spell
    // (UTF-8, where a lone surrogate is the three bytes of its code point), so any stored text,
    // whoever wrote it, reads as the same bytes every time, and those bytes written back give the
    // same text: a record the desktop reads is read, and an unreadable one is kept exactly.
    // Bytes that spell no text (the game never writes such) are kept one character a byte.
    textToBytes: function(text) {
      var out = [];
      for (var i = 0; i < text.length; ++i) {
        var c = text.charCodeAt(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.length) {
          var d = text.charCodeAt(i + 1);
          if (d >= 0xDC00 && d <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
            ++i;
          }
        }
        if (c < 0x80) {
          out.push(c);
        } else if (c < 0x800) {
          out.push(0xC0 | (c >> 6), 0x80 | (c & 63));
        } else if (c < 0x10000) {
          out.push(0xE0 | (c >> 12), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
        } else {
          out.push(0xF0 | (c >> 18), 0x80 | ((c >> 12) & 63), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
        }
      }
      return out;
    },

    // The text the bytes spell in the encoding above, or null when they spell none.
    bytesToText: function(ptr, len) {
      var units = [];
      var i = 0;
      while (i < len) {
        var b = HEAPU8[ptr + i];
        var n = b < 0x80 ? 0 : b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 :
                b >= 0xF0 && b <= 0xF4 ? 3 : -1;
        if (n < 0 || i + n >= len) return null;
        var c = n === 0 ? b : b & (0x3F >> n);
        for (var k = 1; k <= n; ++k) {
          var t = HEAPU8[ptr + i + k];
          if ((t & 0xC0) !== 0x80) return null;
          c = (c << 6) | (t & 63);
        }
        // Overlong forms and values past U+10FFFF spell nothing.
        if ((n === 2 && c < 0x800) || (n === 3 && (c < 0x10000 || c > 0x10FFFF))) return null;
        if (c >= 0x10000) {
          c -= 0x10000;
          units.push(0xD800 + (c >> 10), 0xDC00 + (c & 1023));
        } else {
          // A high and a low surrogate written one after the other are a pair the encoder
          // writes as one four-byte code point: these bytes come from no text.
          var last = units.length ? units[units.length - 1] : 0;
          if (c >= 0xDC00 && c <= 0xDFFF && last >= 0xD800 && last <= 0xDBFF) return null;
          units.push(c);
        }
        i += n + 1;
      }
      var out = '';
      for (var j = 0; j < units.length; j += 8192) {
        out += String.fromCharCode.apply(null, units.slice(j, j + 8192));
      }
      return out;
    },

    bytesToBinary: function(ptr, len) {
      var out = '';
      for (var i = 0; i < len; i += 8192) {
        out += String.fromCharCode.apply(null, HEAPU8.subarray(ptr + i, ptr + Math.min(len, i + 8192)));
      }
      return out;
    },

    font: function(size, bold) {
      return (bold ? 'bold ' : '') + size + 'px ' + (Module.fontFamily || NM.fontFamily);
    },

    context2d: function() {
      if (!NM.textContext) {
        NM.textCanvas = document.createElement('canvas');
        NM.textContext = NM.textCanvas.getContext('2d', {willReadFrequently: true});
        NM.resetTextState();
      }
      return NM.textContext;
    },

    // What every text is drawn with; a canvas that changes size forgets it.
    resetTextState: function() {
      NM.textContext.fillStyle = '#ffffff';
      NM.textContext.textBaseline = 'alphabetic';
      NM.textFont = '';
    },

    // Setting a context's font parses it, and a canvas that changes size forgets it: set only
    // when it differs.
    useFont: function(ctx, font) {
      if (NM.textFont !== font) {
        ctx.font = font;
        NM.textFont = font;
      }
    },

    // A font's line metrics, measured once per font. They are the first family's whatever the
    // sample (the same for any text in Chromium, Firefox and WebKit), so the sample holds no
    // Chinese: a glyph of another font makes the browser search its fallback fonts, 3 ms in
    // Chromium and 25 ms in WebKit for every new size.
    fontMetrics: {},
    metricsOf: function(ctx, font, size) {
      var m = NM.fontMetrics[font];
      if (!m) {
        var t = ctx.measureText('Hg');
        m = NM.fontMetrics[font] = {
          ascent: t.fontBoundingBoxAscent !== undefined ? t.fontBoundingBoxAscent : size * 0.9,
          descent: t.fontBoundingBoxDescent !== undefined ? t.fontBoundingBoxDescent : size * 0.25,
        };
      }
      return m;
    },

    // Lines break only at newlines, as on the desktop; the label's box decides the rest. The
    // last layout is kept: a text is measured and then drawn straight after.
    lastLayout: null,
    layout: function(text, size, bold) {
      var last = NM.lastLayout;
      if (last && last.text === text && last.size === size && last.bold === bold) return last;
      var ctx = NM.context2d();
      var font = NM.font(size, bold);
      NM.useFont(ctx, font);
      var lines = text.split('\n');
      var m = NM.metricsOf(ctx, font, size);
      var lineHeight = Math.ceil(m.ascent + m.descent);
      var width = 1;
      for (var i = 0; i < lines.length; ++i) {
        width = Math.max(width, Math.ceil(ctx.measureText(lines[i]).width));
      }
      NM.lastLayout = {text: text, size: size, bold: bold, font: font, lines: lines,
                       ascent: m.ascent, lineHeight: lineHeight, width: width,
                       height: Math.max(1, lineHeight * lines.length)};
      return NM.lastLayout;
    },

    // Fonts made ready between frames. The first text a browser draws at a new size makes that
    // size's font data (1 to 3 ms in Chromium, and for Chinese, whose fallback font is searched
    // for every size, up to 25 ms in WebKit); a size measured once costs a later text a tenth of
    // a millisecond. The renderer asks for the sizes it wants; they are measured in the
    // browser's idle time, those asked for first, then the steps it may fall back on.
    // size, bold and script -> true once measured, false while queued. (A library object's
    // fields are written out as literals: a Map would arrive as a plain object.)
    warm: {},
    warmQueue: [],
    warmScheduled: false,
    // A size a frame is waiting for (urgent) is made in the next idle period; the sizes made
    // beforehand wait for the game to rest, as one can take longer than a frame on a slow phone.
    queueWarm: function(size, bold, cjk, urgent) {
      var key = size * 4 + (bold ? 2 : 0) + (cjk ? 1 : 0);
      var state = NM.warm[key];
      if (state) return true;
      if (state === undefined) {
        NM.warm[key] = false;
        var item = {key: key, font: NM.font(size, bold), sample: cjk ? 'Hg国' : 'Hg', urgent: urgent};
        if (urgent) NM.warmQueue.unshift(item); else NM.warmQueue.push(item);
      } else if (urgent) {
        for (var i = 0; i < NM.warmQueue.length; ++i) {
          if (NM.warmQueue[i].key === key && !NM.warmQueue[i].urgent) {
            var asked = NM.warmQueue.splice(i, 1)[0];
            asked.urgent = true;
            NM.warmQueue.unshift(asked);
            break;
          }
        }
      }
      NM.scheduleWarm(urgent);
      return false;
    },
    // whenIdle: a pump waits for the next idle period (one asked for urgently goes ahead of a
    // pump waiting for rest); whenRest: for the game to rest.
    warmWaiting: '',
    scheduleWarm: function(urgent) {
      if (!NM.warmQueue.length || NM.warmWaiting === 'idle') return;
      if (NM.warmQueue[0].urgent || urgent) {
        NM.warmWaiting = 'idle';
        NM.whenIdle(NM.pumpWarm, false);
      } else if (!NM.warmWaiting) {
        NM.warmWaiting = 'rest';
        NM.whenRest(function() { NM.pumpWarm(null); });
      }
    },
    pumpWarm: function(deadline) {
      NM.warmWaiting = '';
      var ctx = NM.context2d();
      var until = performance.now() + NM.idleBudget(deadline);
      var resting = NM.resting();
      // At least one: a size can take longer than any idle period offers.
      while (NM.warmQueue.length && (NM.warmQueue[0].urgent || resting)) {
        var item = NM.warmQueue.shift();
        NM.useFont(ctx, item.font);
        ctx.measureText(item.sample);
        NM.warm[item.key] = true;
        if (performance.now() >= until) break;
      }
      NM.scheduleWarm(false);
    },

    // Work that takes longer than a frame at a slow phone's speed (making the audio context, a
    // font size ahead of need) waits until the game rests, with nothing moving on screen, and is
    // done one piece at a time: it then delays no frame that shows anything. fn runs once.
    restWaiters: [],
    restTimer: 0,
    resting: function() {
      return !!(Module._nm_at_rest && Module._nm_at_rest());
    },
    whenRest: function(fn) {
      NM.restWaiters.push(fn);
      if (NM.restTimer) return;
      var check = function() {
        if (!NM.resting()) {
          NM.restTimer = setTimeout(check, 100);
          return;
        }
        NM.restWaiters.shift()();
        NM.restTimer = NM.restWaiters.length ? setTimeout(check, 20) : 0;
      };
      NM.restTimer = setTimeout(check, 100);
    },

    // Runs fn(deadline) when the browser is idle, or within a quarter second regardless. Safari
    // has no idle callback: then soon after the frame (again: a frame later).
    // The game's own work ahead of need (the sound effects, texts), a few milliseconds at a
    // time, until it has none left.
    idleStarted: false,
    idleArmed: false,
    armIdle: function() {
      if (NM.idleArmed) return;
      NM.idleArmed = true;
      var work = function(deadline) {
        if (Module._nm_idle(NM.idleBudget(deadline))) NM.whenIdle(work, true);
        else NM.idleArmed = false;
      };
      NM.whenIdle(work, false);
    },
    whenIdle: function(fn, again) {
      if (typeof requestIdleCallback === 'function') {
        requestIdleCallback(fn, {timeout: 250});
      } else {
        setTimeout(fn, again ? 16 : 1);
      }
    },
    // Milliseconds of work an idle callback may do.
    idleBudget: function(deadline) {
      return deadline && !deadline.didTimeout ? Math.max(0, deadline.timeRemaining() - 2) : 4;
    },

    ensureAudio: function() {
      if (NM.audio) return NM.audio;
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return null;
      try {
        NM.audio = new Ctx();
      } catch (e) {
        return null;
      }
      return NM.audio;
    },

    // Browsers start audio only inside a user gesture, and only some events carry one: a
    // pointerdown of a touch does not, its touchend and pointerup do. Every such event asks the
    // context to run (and plays a silent sound, which the strictest browsers need) until the
    // context says it runs; only then is the audio unlocked. A context the system suspends later
    // (a call, the app in the background) is asked again at the next gesture.
    unlockAudio: function() {
      if (NM.audioUnlocked) return;
      var ctx = NM.ensureAudio();
      if (!ctx) return;
      if (!ctx.nmWatched) {
        ctx.nmWatched = true;
        ctx.onstatechange = function() {
          if (ctx.state === 'running') {
            NM.audioRunning();
          } else {
            NM.audioUnlocked = false;
          }
        };
      }
      if (ctx.state === 'running') {
        NM.audioRunning();
        return;
      }
      try {
        var silent = ctx.createBufferSource();
        silent.buffer = ctx.createBuffer(1, 1, ctx.sampleRate || 44100);
        silent.connect(ctx.destination);
        silent.start(0);
      } catch (e) {}
      if (ctx.resume) {
        ctx.resume().then(function() {
          if (ctx.state === 'running') NM.audioRunning();
        }, function() {});
      }
    },

    audioRunning: function() {
      if (NM.audioUnlocked) return;
      NM.audioUnlocked = true;
      if (NM.musicName && !NM.music) NM.startMusic(NM.musicName);
    },

    startMusic: function(name) {
      var ctx = NM.audio;
      var buffer = NM.buffers[name];
      if (!ctx || !buffer || !NM.audioUnlocked) return;
      var gain = ctx.createGain();
      gain.gain.value = 0.5;
      gain.connect(ctx.destination);
      var src = ctx.createBufferSource();
      src.buffer = buffer;
      src.loop = true;
      src.connect(gain);
      src.start();
      NM.music = src;
    },

    // Local storage as the page may use it: null when refused (some private modes, site data
    // turned off). A storage that is full still reads: the record is read, saves fail.
    probeStorage: function() {
      if (NM.storage !== undefined) return NM.storage;
      var s = null;
      try {
        s = window.localStorage;
        var probe = 'numbermatch/.probe';
        s.getItem(probe);
        try {
          s.setItem(probe, '1');
          s.removeItem(probe);
        } catch (e) {
          if (!NM.isQuotaError(e)) throw e;
          NM.storageFull = true;
        }
      } catch (e) {
        s = null;
      }
      NM.storage = s;
      return NM.storage;
    },

    isQuotaError: function(e) {
      return !!e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
                     e.code === 22 || e.code === 1014);
    },
  },

  // ------------------------------------------------------------------ page
  nm_page_param__deps: ['$NM'],
  nm_page_param: function(namePtr) {
    var params = new URLSearchParams(window.location.search);
    var value = params.get(UTF8ToString(namePtr));
    return value === null ? 0 : NM.newString(value);
  },

  nm_page_origin__deps: ['$NM'],
  nm_page_origin: function() {
    return NM.newString(window.location.origin);
  },

  nm_page_reduced_motion: function() {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },

  nm_page_first_frame__deps: ['$NM'],
  nm_page_first_frame: function() {
    if (Module.onFirstFrame) Module.onFirstFrame();
    // Making the audio context takes a browser tens of milliseconds (over a hundred headless):
    // done once the game first rests after the first frame, the first touch only resumes it and
    // the first tap's frame does not wait for it. It stays silent until that touch.
    NM.whenRest(function() { NM.ensureAudio(); });
    NM.idleStarted = true;
    NM.armIdle();
  },

  // There is new work ahead of need: the idle loop runs again if it had stopped.
  nm_page_want_idle__deps: ['$NM'],
  nm_page_want_idle: function() {
    if (NM.idleStarted) NM.armIdle();
  },

  nm_page_quit: function() {
    if (Module.onQuit) Module.onQuit();
  },

  nm_page_now_ms: function() {
    return performance.now();
  },

  // Pointer, touch and wheel events on the canvas, in the canvas's backing pixels. The mouse is
  // pointer 0 and touches take the lowest free number from 1, as on the desktop.
  nm_page_install_input__deps: ['$NM'],
  nm_page_install_input: function() {
    var canvas = Module.canvas;
    function pos(e) {
      var r = canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * canvas.width / Math.max(1, r.width),
              (e.clientY - r.top) * canvas.height / Math.max(1, r.height)];
    }
    function idFor(e, create) {
      if (e.pointerType === 'mouse') return 0;
      if (NM.pointerIds[e.pointerId] !== undefined) return NM.pointerIds[e.pointerId];
      if (!create) return -1;
      var used = Object.values(NM.pointerIds);
      var id = 1;
      while (used.indexOf(id) >= 0) ++id;
      NM.pointerIds[e.pointerId] = id;
      return id;
    }
    var down = {};
    canvas.addEventListener('pointerdown', function(e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      e.preventDefault();
      var id = idFor(e, true);
      down[e.pointerId] = true;
      if (canvas.setPointerCapture) {
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      }
      var p = pos(e);
      Module._nm_pointer(0, id, p[0], p[1]);
    });
    canvas.addEventListener('pointermove', function(e) {
      if (!down[e.pointerId]) return;
      e.preventDefault();
      var p = pos(e);
      Module._nm_pointer(1, idFor(e, false), p[0], p[1]);
    });
    function end(kind) {
      return function(e) {
        if (!down[e.pointerId]) return;
        e.preventDefault();
        delete down[e.pointerId];
        var id = idFor(e, false);
        delete NM.pointerIds[e.pointerId];
        var p = pos(e);
        Module._nm_pointer(kind, id, p[0], p[1]);
      };
    }
    canvas.addEventListener('pointerup', end(2));
    canvas.addEventListener('pointercancel', end(3));
    canvas.addEventListener('wheel', function(e) {
      e.preventDefault();
      // Steps of the wheel, positive turned away from the player (the desktop's convention).
      var unit = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 0.1 : 100;
      var steps = -e.deltaY / unit;
      if (steps === 0) return;
      var p = pos(e);
      Module._nm_wheel(p[0], p[1], steps);
    }, {passive: false});
    // No page scroll, zoom, callout or menu while playing.
    ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu'].forEach(
        function(type) {
          canvas.addEventListener(type, function(e) { e.preventDefault(); }, {passive: false});
        });
    // The events that carry a user gesture, seen before the game's own handlers.
    ['pointerup', 'touchend', 'click', 'keydown'].forEach(function(type) {
      window.addEventListener(type, NM.unlockAudio, true);
    });
    // The audio context's state, for the page's checks.
    Module.nmAudioState = function() { return NM.audio ? NM.audio.state : 'none'; };
    // Another tab of the game wrote the record: the game takes in what it stored.
    window.addEventListener('storage', function(e) {
      if (e.key === null || e.key.indexOf('numbermatch/') === 0) Module._nm_storage_changed();
    });
    // A phone's browser drops a hidden tab when it needs the memory: the game in play is kept
    // before that can happen (the game writes nothing unless the player keeps it).
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') Module._nm_keep_game();
    });
    window.addEventListener('pagehide', function() { Module._nm_keep_game(); });
  },

  // The backing store follows the canvas's CSS size times the device pixel ratio; the covered
  // edges follow, read again only when the size or the ratio changes (a turn, a resize).
  // 1 when the canvas may have changed size or ratio since the last call (and at the first):
  // the frame measures it only then, not with a layout read every frame.
  nm_page_canvas_changed__deps: ['$NM'],
  nm_page_canvas_changed: function() {
    if (!NM.resizeWatched) {
      NM.resizeWatched = true;
      NM.canvasChanged = true;
      var changed = function() { NM.canvasChanged = true; };
      window.addEventListener('resize', changed);
      window.addEventListener('orientationchange', changed);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', changed);
      if (window.ResizeObserver) new ResizeObserver(changed).observe(Module.canvas);
      // A new device pixel ratio (a zoom, the window moved to another screen) resizes nothing.
      var watchRatio = function() {
        if (!window.matchMedia) return;
        var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        var once = function() {
          changed();
          if (q.removeEventListener) q.removeEventListener('change', once);
          watchRatio();
        };
        if (q.addEventListener) q.addEventListener('change', once);
      };
      watchRatio();
    }
    var was = NM.canvasChanged;
    NM.canvasChanged = false;
    return was ? 1 : 0;
  },

  nm_page_measure_canvas__deps: ['$NM'],
  nm_page_measure_canvas: function(outPtr) {
    var canvas = Module.canvas;
    var dpr = window.devicePixelRatio || 1;
    var r = canvas.getBoundingClientRect();
    var w = Math.max(1, Math.round(r.width * dpr));
    var h = Math.max(1, Math.round(r.height * dpr));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    HEAP32[outPtr >> 2] = w;
    HEAP32[(outPtr >> 2) + 1] = h;
    HEAPF32[(outPtr >> 2) + 2] = dpr;
    var key = w + 'x' + h + '@' + dpr;
    if (NM.safeAreaKey !== key) {
      NM.safeAreaKey = key;
      NM.safeAreaValue = NM.safeArea();
    }
    for (var i = 0; i < 4; ++i) HEAPF32[(outPtr >> 2) + 3 + i] = NM.safeAreaValue[i];
  },

  // ------------------------------------------------------------------ automation output
  nm_page_output: function(ptr, isError) {
    var text = UTF8ToString(ptr);
    var sink = Module.automationSink;
    if (sink) {
      (isError ? sink.err : sink.out).push(text);
    } else if (isError) {
      console.error(text);
    } else {
      console.log(text);
    }
  },

  nm_page_screenshot: function(namePtr, dataPtr, len) {
    var sink = Module.automationSink;
    if (!sink) return;
    sink.screenshots[UTF8ToString(namePtr)] = HEAPU8.slice(dataPtr, dataPtr + len);
  },

  // ------------------------------------------------------------------ text
  nm_text_measure__deps: ['$NM'],
  nm_text_measure: function(textPtr, size, bold, outPtr) {
    var l = NM.layout(UTF8ToString(textPtr), size, bold);
    HEAP32[outPtr >> 2] = l.width;
    HEAP32[(outPtr >> 2) + 1] = l.height;
  },

  // 1 when the font of this size is ready; otherwise asks for it to be made ready between frames
  // (first, when urgent) and gives 0.
  nm_text_ready__deps: ['$NM'],
  nm_text_ready: function(size, bold, cjk, urgent) {
    return NM.queueWarm(size, bold !== 0, cjk !== 0, urgent !== 0) ? 1 : 0;
  },

  // Draws white text (premultiplied by the upload) into the GL texture at x, y.
  nm_text_upload__deps: ['$NM'],
  nm_text_upload: function(textPtr, size, bold, texture, x, y) {
    var l = NM.layout(UTF8ToString(textPtr), size, bold);
    var ctx = NM.context2d();
    var canvas = NM.textCanvas;
    // The canvas only grows: a new size would reallocate it and reset its state for every
    // text. The text is drawn in its top-left corner and that rectangle alone is uploaded.
    if (canvas.width < l.width || canvas.height < l.height) {
      canvas.width = Math.max(canvas.width, l.width);
      canvas.height = Math.max(canvas.height, l.height);
      NM.resetTextState();
    }
    NM.useFont(ctx, l.font);
    ctx.clearRect(0, 0, l.width, l.height);
    for (var i = 0; i < l.lines.length; ++i) {
      ctx.fillText(l.lines[i], 0, i * l.lineHeight + l.ascent);
    }
    var gl = GLctx;
    gl.bindTexture(gl.TEXTURE_2D, GL.textures[texture]);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, l.width, l.height, gl.RGBA, gl.UNSIGNED_BYTE, canvas);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  },

  // ------------------------------------------------------------------ audio
  nm_audio_has__deps: ['$NM'],
  nm_audio_has: function(namePtr) {
    return NM.buffers[UTF8ToString(namePtr)] ? 1 : 0;
  },

  nm_audio_make__deps: ['$NM'],
  nm_audio_make: function(namePtr, samplesPtr, count, rate) {
    if (count <= 0) return 0;
    var buffer = null;
    // A buffer needs no context where it can be made alone: clips are made ahead of the first
    // touch, and a context made then would only wait.
    if (typeof AudioBuffer === 'function') {
      try {
        buffer = new AudioBuffer({length: count, numberOfChannels: 1, sampleRate: rate});
      } catch (e) {
        buffer = null;
      }
    }
    if (!buffer) {
      var ctx = NM.ensureAudio();
      if (!ctx) return 0;
      buffer = ctx.createBuffer(1, count, rate);
    }
    buffer.getChannelData(0).set(HEAPF32.subarray(samplesPtr >> 2, (samplesPtr >> 2) + count));
    NM.buffers[UTF8ToString(namePtr)] = buffer;
    return 1;
  },

  nm_audio_play__deps: ['$NM'],
  nm_audio_play: function(namePtr) {
    var ctx = NM.audio;
    var buffer = NM.buffers[UTF8ToString(namePtr)];
    if (!ctx || !buffer || !NM.audioUnlocked) return;
    var src = ctx.createBufferSource();
    src.buffer = buffer;
    src.connect(ctx.destination);
    src.start();
  },

  nm_audio_music__deps: ['$NM'],
  nm_audio_music: function(namePtr) {
    if (NM.music) {
      NM.music.stop();
      NM.music = null;
    }
    NM.musicName = UTF8ToString(namePtr);
    NM.startMusic(NM.musicName);
  },

  nm_audio_stop_music__deps: ['$NM'],
  nm_audio_stop_music: function() {
    NM.musicName = null;
    if (NM.music) {
      NM.music.stop();
      NM.music = null;
    }
  },

  // ------------------------------------------------------------------ vibration
  nm_vibrate: function(ms) {
    if (typeof navigator === 'undefined' || !navigator.vibrate) return 0;
    try {
      navigator.vibrate(ms);
    } catch (e) {
      return 0;
    }
    return 1;
  },

  // ------------------------------------------------------------------ storage
  nm_storage_available__deps: ['$NM'],
  nm_storage_available: function() {
    return NM.probeStorage() ? 1 : 0;
  },

  nm_storage_full__deps: ['$NM'],
  nm_storage_full: function() {
    return NM.probeStorage() && NM.storageFull ? 1 : 0;
  },

  // The value's bytes (malloc'd, length at lenPtr), or 0 when the key is absent. With maxBytes
  // of 0 or more only the value's start is converted: every character is at least one byte, so
  // that many characters give at least that many bytes (the caller cuts the rest), and a value of
  // megabytes costs nothing to find too long.
  nm_storage_get__deps: ['$NM'],
  nm_storage_get: function(keyPtr, lenPtr, maxBytes) {
    var s = NM.probeStorage();
    if (!s) return 0;
    var value;
    try {
      value = s.getItem(UTF8ToString(keyPtr));
    } catch (e) {
      return 0;
    }
    if (value === null) return 0;
    if (maxBytes >= 0 && value.length > maxBytes) value = value.substring(0, maxBytes);
    var bytes = NM.textToBytes(value);
    var ptr = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, ptr);
    HEAP32[lenPtr >> 2] = bytes.length;
    return ptr;
  },

  // One setItem replaces the value whole or not at all; a full or refused storage throws.
  nm_storage_set__deps: ['$NM'],
  nm_storage_set: function(keyPtr, dataPtr, len) {
    var s = NM.probeStorage();
    if (!s) return 0;
    try {
      var text = NM.bytesToText(dataPtr, len);
      s.setItem(UTF8ToString(keyPtr), text !== null ? text : NM.bytesToBinary(dataPtr, len));
    } catch (e) {
      return 0;
    }
    return 1;
  },

  nm_storage_has__deps: ['$NM'],
  nm_storage_has: function(keyPtr) {
    var s = NM.probeStorage();
    if (!s) return 0;
    try {
      return s.getItem(UTF8ToString(keyPtr)) !== null ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // Copies a value to another key as it is, without converting it: 1 done, 0 failed (a full
  // storage refuses the copy, and the original stays).
  nm_storage_copy__deps: ['$NM'],
  nm_storage_copy: function(fromPtr, toPtr) {
    var s = NM.probeStorage();
    if (!s) return 0;
    try {
      var value = s.getItem(UTF8ToString(fromPtr));
      if (value === null) return 0;
      s.setItem(UTF8ToString(toPtr), value);
    } catch (e) {
      return 0;
    }
    return 1;
  },

  nm_storage_remove__deps: ['$NM'],
  nm_storage_remove: function(keyPtr) {
    var s = NM.probeStorage();
    if (!s) return 0;
    try {
      var key = UTF8ToString(keyPtr);
      if (s.getItem(key) === null) return 0;
      s.removeItem(key);
    } catch (e) {
      return 0;
    }
    return 1;
  },

  // ------------------------------------------------------------------ fetch
  // Answers come back through _nm_fetch_done(id, kind, status, error, body, bodyLength,
  // truncated); kind 0 success, 1 connection error, 2 protocol error. At most `cap` bytes of a
  // body are kept: the rest is read and dropped, so a large answer costs no memory.
  // The input element lies over the field, clear, so the field the game draws shows through and
  // a tap on it opens the keyboard; 16 px text keeps phones from zooming in.
  nm_text_input_begin: function(initialPtr, maxBytes) {
    var input = document.getElementById('nm-text-input');
    if (!input) {
      input = document.createElement('input');
      input.id = 'nm-text-input';
      input.type = 'text';
      input.autocomplete = 'off';
      input.setAttribute('autocapitalize', 'off');
      input.setAttribute('aria-label', 'nickname');
      input.style.cssText = 'position:fixed;z-index:5;opacity:0.01;border:0;padding:0;margin:0;' +
          'background:transparent;color:transparent;caret-color:transparent;font-size:16px;' +
          'outline:none';
      input.addEventListener('input', function() {
        var v = input.value;
        // The service's limit, counted in UTF-8 bytes as the game does.
        while (lengthBytesUTF8(v) > Number(input.dataset.maxBytes || 256)) v = v.slice(0, -1);
        if (v !== input.value) input.value = v;
        var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
        stringToUTF8(v, p, n);
        Module._nm_text_input_changed(p);
        _free(p);
      });
      input.addEventListener('keydown', function(e) {
        if (e.key === 'Enter') {
          e.preventDefault();
          Module._nm_text_input_submitted();
        }
      });
      document.body.appendChild(input);
    }
    input.dataset.maxBytes = String(maxBytes);
    input.value = UTF8ToString(initialPtr);
    var place = function() {
      var r = window.numberMatch && window.numberMatch.controlRect &&
              window.numberMatch.controlRect('nicknamefield');
      if (!r) return;
      input.style.left = r.x + 'px';
      input.style.top = r.y + 'px';
      input.style.width = r.width + 'px';
      input.style.height = r.height + 'px';
    };
    place();
    input.style.display = 'block';
    // The panel opens with an animation: placed again once it has settled.
    setTimeout(place, 400);
    try { input.focus({preventScroll: true}); } catch (e) {}
  },

  nm_text_input_end: function() {
    var input = document.getElementById('nm-text-input');
    if (!input) return;
    input.blur();
    input.style.display = 'none';
  },

  nm_fetch__deps: ['$NM'],
  nm_fetch: function(id, methodPtr, urlPtr, headersPtr, bodyPtr, bodyLen, cap, timeoutMs) {
    var method = UTF8ToString(methodPtr);
    var url = UTF8ToString(urlPtr);
    var headers = JSON.parse(UTF8ToString(headersPtr));
    var body = bodyLen > 0 ? HEAPU8.slice(bodyPtr, bodyPtr + bodyLen) : undefined;
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timedOut = false;
    var timer = setTimeout(function() {
      timedOut = true;
      if (controller) controller.abort();
    }, timeoutMs);
    function done(kind, status, error, bytes, truncated) {
      clearTimeout(timer);
      var errPtr = NM.newString(error);
      var ptr = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, ptr);
      Module._nm_fetch_done(id, kind, status, errPtr, ptr, bytes.length, truncated ? 1 : 0);
    }
    function failed() {
      done(1, 0, timedOut ? 'Operation timed out after ' + timeoutMs + ' milliseconds'
                          : 'Cannot connect to destination host',
           new Uint8Array(0), false);
    }
    var init = {method: method, headers: headers, body: body, cache: 'no-store'};
    if (controller) init.signal = controller.signal;
    var reasons = {400: 'Bad Request', 401: 'Unauthorized', 403: 'Forbidden', 404: 'Not Found',
                   405: 'Method Not Allowed', 408: 'Request Timeout', 429: 'Too Many Requests',
                   500: 'Internal Server Error', 502: 'Bad Gateway', 503: 'Service Unavailable',
                   504: 'Gateway Timeout'};
    fetch(url, init).then(function(response) {
      var kept = new Uint8Array(0);
      var truncated = false;
      function finish() {
        if (response.status >= 400) {
          var reason = response.statusText || reasons[response.status] || '';
          done(2, response.status, ('HTTP/1.1 ' + response.status + ' ' + reason).trim(), kept,
               truncated);
        } else {
          done(0, response.status, '', kept, truncated);
        }
      }
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function(buf) {
          var all = new Uint8Array(buf);
          truncated = all.length > cap;
          kept = all.subarray(0, cap);
          finish();
        });
      }
      var reader = response.body.getReader();
      var parts = [];
      var size = 0;
      function pump() {
        return reader.read().then(function(r) {
          if (r.done) return pump.end();
          var room = cap - size;
          var part = r.value.subarray(0, Math.min(room, r.value.length));
          parts.push(part);
          size += part.length;
          if (r.value.length > room) {
            // Past the cap nothing more is wanted: the download stops here.
            truncated = true;
            reader.cancel();
            return pump.end();
          }
          return pump();
        });
      }
      pump.end = function() {
        kept = new Uint8Array(size);
        var at = 0;
        parts.forEach(function(p) { kept.set(p, at); at += p.length; });
        finish();
      };
      return pump();
    }).catch(failed);
  },
});
