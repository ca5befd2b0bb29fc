// serve.mjs: a small static server for the built page (node's own http module), used by
// `scripts/play web` and by the browser tests. Usage: node serve.mjs SITE_FOLDER [PORT] [HOST]
// Prints the addresses it serves on; PORT 0 picks a free one. Text and the wasm go out compressed
// (brotli, else gzip) to a browser that accepts it, as a real host serves them.
import {createReadStream, readFileSync, statSync} from 'node:fs';
import {createServer, request as httpRequest} from 'node:http';
import {networkInterfaces} from 'node:os';
import {extname, join, normalize, sep} from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// Already compressed, or too small to gain: sent as they are.
const STORED = new Set(['.png']);
const MIN_COMPRESSED = 512;

// A file's compressed bodies, made once per file version (its size and time).
const packed = new Map();
function compressed(file, info, encoding) {
  const key = `${encoding}:${file}`;
  const stamp = `${info.size}:${info.mtimeMs}`;
  const hit = packed.get(key);
  if (hit && hit.stamp === stamp) return hit.body;
  const data = readFileSync(file);
  const body = encoding === 'br'
      // A middle quality, as hosts that compress on the fly use: the wasm takes about 30 ms
      // where the best takes two seconds, and comes out 15 % larger.
      ? brotliCompressSync(data, {params: {[constants.BROTLI_PARAM_QUALITY]: 5, [constants.BROTLI_PARAM_SIZE_HINT]: data.length}})
      : gzipSync(data, {level: 6});
  packed.set(key, {stamp, body});
  return body;
}

function encodingFor(req, file, info) {
  if (STORED.has(extname(file)) || info.size < MIN_COMPRESSED) return null;
  const accepted = String(req.headers['accept-encoding'] || '');
  if (/\bbr\b/.test(accepted)) return 'br';
  if (/\bgzip\b/.test(accepted)) return 'gzip';
  return null;
}

// The score service's paths, passed through to it when a service is given, so the page calls it on
// its own origin.
const SERVICE_PATHS = /^\/(leaderboard(\?|$)|v1\/)/;

function passThrough(service, req, res) {
  const target = new URL(req.url, service);
  const headers = {...req.headers, host: target.host};
  // The service limits rates by the player's address: this server's word for it replaces any the
  // client sent.
  headers['x-forwarded-for'] = String(req.socket.remoteAddress || '').replace(/^::ffff:/, '');
  const upstream = httpRequest(target, {method: req.method, headers}, (answer) => {
    res.writeHead(answer.statusCode, answer.headers);
    answer.pipe(res);
  });
  upstream.on('error', () => {
    if (res.headersSent) return res.destroy();
    res.writeHead(502, {'Content-Type': 'application/json'}).end('{"error":"the score service is not running"}');
  });
  req.pipe(upstream);
}

// Resolves to {server, port, stop}. Files outside root are never served. html, when given, rewrites
// each HTML page's text before it is sent (the browser tests put their hooks in a page this way where
// the browser's driver cannot); a page so rewritten goes out as it is, uncompressed. service, when
// given (http://HOST:PORT), receives /leaderboard and /v1/... as they come.
export function serve(root, port = 0, host = '127.0.0.1', {html, service} = {}) {
  const base = normalize(root) + sep;
  const server = createServer((req, res) => {
    if (service && SERVICE_PATHS.test(req.url)) {
      passThrough(service, req, res);
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(base, path));
    if (!file.startsWith(base)) {
      res.writeHead(403).end();
      return;
    }
    let info;
    try {
      info = statSync(file);
    } catch {
      res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
      return;
    }
    if (!info.isFile()) {
      res.writeHead(404).end();
      return;
    }
    const rewritten = html && extname(file) === '.html' ? Buffer.from(html(readFileSync(file, 'utf8'))) : null;
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      // The worker decides what is kept; the browser's own cache must not serve an old build.
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
    };
    const encoding = rewritten ? null : encodingFor(req, file, info);
    if (encoding) {
      let body;
      try {
        body = compressed(file, info, encoding);
      } catch {
        res.writeHead(500).end();
        return;
      }
      res.writeHead(200, {...headers, 'Content-Encoding': encoding, 'Content-Length': body.length});
      res.end(req.method === 'HEAD' ? undefined : body);
      return;
    }
    res.writeHead(200, {...headers, 'Content-Length': rewritten ? rewritten.length : info.size});
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    if (rewritten) res.end(rewritten);
    else createReadStream(file).pipe(res);
  });
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  // Stops at once, kept-alive connections too.
  const stop = () => new Promise((done) => {
    for (const socket of sockets) socket.destroy();
    server.close(() => done());
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve({server, port: server.address().port, stop}));
  });
}

// One line for a listen() that failed: which port or address, why, and what to give instead
// (again: how to choose another port, in the words of the command that was run).
export function listenTrouble(err, port, host, again) {
  switch (err && err.code) {
    case 'EADDRINUSE': return `port ${port} is in use by another program; choose another: ${again}`;
    case 'EACCES': return `port ${port} needs more rights than this user has (ports below 1024 are the system's); choose another: ${again}`;
    case 'EADDRNOTAVAIL': return `address ${host} is not one of this machine's; give one of its addresses, or 0.0.0.0 for all`;
    case 'ERR_SOCKET_BAD_PORT': return `'${port}' is not a port number (0 to 65535); choose another: ${again}`;
    default: return `cannot serve on port ${port} (${(err && (err.code || err.message)) || err}); choose another: ${again}`;
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port = '8080', host = '0.0.0.0'] = process.argv.slice(2);
  // How to pick another port, in the words of the command that started this one.
  const again = `${process.env.NM_SERVE_COMMAND || 'node web/serve.mjs SITE_FOLDER'} PORT (0 picks a free one)`;
  if (!root) {
    console.error('usage: node serve.mjs SITE_FOLDER [PORT] [HOST]');
    process.exit(2);
  }
  // NM_SCORE_SERVICE=http://127.0.0.1:3000 passes the score service's paths through to it.
  const service = process.env.NM_SCORE_SERVICE || undefined;
  // Digits only: Number() would take ' 80', '0x50' or '' as ports.
  const number = /^[0-9]{1,5}$/.test(port) ? Number(port) : NaN;
  let actual;
  try {
    if (!(number <= 65535)) throw Object.assign(new Error('bad port'), {code: 'ERR_SOCKET_BAD_PORT'});
    ({port: actual} = await serve(root, number, host, {service}));
  } catch (e) {
    console.error(`serve: ${listenTrouble(e, port, host, again)}`);
    process.exit(2);
  }
  console.log(`Serving ${root}`);
  console.log(`  on this machine:   http://localhost:${actual}/`);
  if (host === '0.0.0.0') {
    for (const list of Object.values(networkInterfaces()))
      for (const a of list || [])
        if (a.family === 'IPv4' && !a.internal)
          console.log(`  on the same network: http://${a.address}:${actual}/`);
    console.log('  (offline play needs https or localhost; over the network the game plays online only)');
  }
  console.log('Press Ctrl+C to stop.');
}
