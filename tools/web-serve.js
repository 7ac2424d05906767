// A small static file server for the browser build, on this machine only (127.0.0.1).
//   node tools/web-serve.js [FOLDER] [PORT]        defaults: build-web 8080
// Also a module: require('./web-serve.js').serve(folder, port) resolves to the running server.
'use strict';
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
};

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
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      // No caching: a rebuilt game shows on the next reload.
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      res.end(body);
    });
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
