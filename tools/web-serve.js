// A small static file server for the browser build, on this machine only (127.0.0.1).
//   node tools/web-serve.js [FOLDER] [PORT]        defaults: build-web 8080
// Also a module: require('./web-serve.js').serve(folder, port) resolves to the running server.
//
// It sends the build's brotli or gzip copy of a file (FILE.br, FILE.gz, written by the build)
// when the browser accepts it, and validates every file by an ETag of its content: a reload
// asks again and gets "304 Not Modified" for each unchanged file, so it downloads nothing, and
// a new build shows on the next reload.
'use strict';
const crypto = require('crypto');
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// The encodings the request accepts, by q-value ("br;q=1, gzip;q=0.8"; q=0 refuses).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// What a file is served from: its compressed copy, if one is there and accepted.
function pick(file, acceptEncoding) {
  const ok = accepted(acceptEncoding);
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (ok.has(encoding) && fs.existsSync(file + suffix)) return {file: file + suffix, encoding};
  }
  return {file, encoding: null};
}

// ETags by file, remade when the file's time or size changes.
const tags = new Map();
function etagOf(file, stat) {
  const key = `${stat.mtimeMs}:${stat.size}`;
  const known = tags.get(file);
  if (known && known.key === key) return known.tag;
  const tag = '"' + crypto.createHash('sha256').update(fs.readFileSync(file)).digest('base64url').slice(0, 22) + '"';
  tags.set(file, {key, tag});
  return tag;
}

function serve(folder, port, host = '127.0.0.1') {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let file;
    try {
      const url = new URL(req.url, 'http://localhost');
      file = path.join(root, decodeURIComponent(url.pathname));
    } catch (e) {
      res.writeHead(400).end('bad request\n');
      return;
    }
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end('forbidden\n');
      return;
    }
    if (file === root || file.endsWith(path.sep)) file = path.join(file, 'index.html');
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    const chosen = pick(file, req.headers['accept-encoding']);
    let stat;
    try {
      stat = fs.statSync(chosen.file);
      if (!stat.isFile()) throw new Error('not a file');
    } catch (e) {
      res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      // Kept, but asked again on every use: a new build shows at once, an unchanged one costs a 304.
      'Cache-Control': 'no-cache',
      'ETag': etagOf(chosen.file, stat),
      'Last-Modified': stat.mtime.toUTCString(),
      'Vary': 'Accept-Encoding',
    };
    if (chosen.encoding) headers['Content-Encoding'] = chosen.encoding;
    const match = req.headers['if-none-match'];
    if (match && match.split(',').map((t) => t.trim().replace(/^W\//, '')).includes(headers.ETag)) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(chosen.file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = {serve};

if (require.main === module) {
  const folder = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    console.error(`web-serve: no index.html in ${folder}: build the game first (bash tools/run-web.sh)`);
    process.exit(1);
  }
  serve(folder, port).then(
      (server) => console.log(`HairWhip is served on http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
      (err) => {
        console.error(`web-serve: cannot serve on 127.0.0.1:${port}: ${err.message}`);
        process.exit(1);
      });
}
