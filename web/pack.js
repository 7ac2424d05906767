// The browser build's last step, run in the build folder after the link:
//   node web/pack.js BUILD_DIR SOURCE_WEB_DIR
// writes what a phone installs and caches besides the game itself: the icons (drawn by
// web/icons.js), the manifest, build.json (the version and the download sizes, for the loading
// bar), the service worker with this build's version and files, and a brotli and a gzip copy of
// every file worth compressing, which tools/web-serve.js sends to browsers that accept them.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {drawIcon} = require('./icons.js');

const [buildDir, webDir] = process.argv.slice(2);
if (!buildDir || !webDir) {
  console.error('usage: node pack.js BUILD_DIR SOURCE_WEB_DIR');
  process.exit(2);
}
const out = (name) => path.join(buildDir, name);

function writeIfChanged(name, bytes) {
  const file = out(name);
  if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
  fs.writeFileSync(file, bytes);
}

const icons = {'icon-192.png': [192, false], 'icon-512.png': [512, false], 'icon-maskable-512.png': [512, true]};
for (const [name, [size, maskable]] of Object.entries(icons)) writeIfChanged(name, drawIcon(size, maskable));
writeIfChanged('manifest.webmanifest', fs.readFileSync(path.join(webDir, 'manifest.webmanifest')));

const game = ['index.html', 'app.js', 'app.wasm', 'app.data'];
const hash = crypto.createHash('sha256');
for (const name of [...game, 'manifest.webmanifest', ...Object.keys(icons)]) hash.update(fs.readFileSync(out(name)));
const version = hash.digest('hex').slice(0, 12);
const sizes = Object.fromEntries(game.map((name) => [name, fs.statSync(out(name)).size]));
writeIfChanged('build.json', Buffer.from(JSON.stringify({version, sizes}, null, 2) + '\n'));

const cached = ['./', ...game, 'build.json', 'manifest.webmanifest', ...Object.keys(icons)];
const worker = fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8')
                   .replace('@VERSION@', version)
                   .replace('@FILES@', JSON.stringify(cached));
writeIfChanged('sw.js', Buffer.from(worker));

// Compressed copies, remade only when their file changed.
for (const name of [...game, 'build.json', 'manifest.webmanifest', 'sw.js']) {
  const file = out(name);
  const raw = fs.readFileSync(file);
  const made = fs.statSync(file).mtimeMs;
  const fresh = (copy) => fs.existsSync(copy) && fs.statSync(copy).mtimeMs >= made;
  if (!fresh(file + '.br')) {
    fs.writeFileSync(file + '.br', zlib.brotliCompressSync(raw, {
      params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length},
    }));
  }
  if (!fresh(file + '.gz')) fs.writeFileSync(file + '.gz', zlib.gzipSync(raw, {level: 9}));
}
console.log(`web build ${version}: ` +
            game.map((n) => `${n} ${(fs.statSync(out(n) + '.br').size / 1024).toFixed(0)} KB brotli`).join(', '));
