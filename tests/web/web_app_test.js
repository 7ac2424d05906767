// The browser build as a phone's web app, in the system's Chromium:
//   - the loading screen shows one progress bar, then the start screen;
//   - it can be installed (the browser finds no installability error: manifest, icons, service
//     worker), and the files come compressed, with validators (a reload downloads nothing);
//   - once the service worker has it, the game reloads and plays offline;
//   - a hidden page does not advance game time, and goes on when shown;
//   - a lost GL context is restored and the game draws again;
//   - held sideways, the page asks for the phone upright;
//   - without WebGL 2 the page says so, and the message stays.
// Screenshots go to the output folder.
//
//   node web_app_test.js WEB_BUILD_DIR OUT_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const path = require('path');
const {serve} = require('../../tools/web-serve.js');
const {launch, Console} = require('./chromium.js');

const [webDir, outDir] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error('usage: node web_app_test.js WEB_BUILD_DIR OUT_DIR');
  process.exit(2);
}
// A phone's screen at a small device scale: software rendering is slow, and nothing here
// depends on the detail.
const PHONE = {viewport: {width: 360, height: 740}, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
const errors = [];

// A GET by node's own client, without decoding: the status and the headers.
function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, (res) => {
      res.resume();
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers}));
    }).on('error', reject);
  });
}

function gameTime(page) { return page.evaluate(() => Module._hairwhip_game_time()); }

// Waits until the game time has passed p_seconds more.
async function playFor(page, seconds) {
  const until = (await gameTime(page)) + seconds;
  for (const started = Date.now(); (await gameTime(page)) < until;) {
    assert(Date.now() - started < 60000, 'the game time did not go on');
    await page.waitForTimeout(30);
  }
}

// The share of the canvas's pixels that are not black in the next frame, read in that frame
// after the game has drawn it (the drawing buffer is cleared once it is shown).
function litShare(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = 90;
    copy.height = 160;
    const g = copy.getContext('2d');
    g.drawImage(canvas, 0, 0, copy.width, copy.height);
    const pixels = g.getImageData(0, 0, copy.width, copy.height).data;
    let lit = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 30) lit++;
    resolve(lit / (copy.width * copy.height));
  })));
}

async function tapPlay(page, log) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  await page.touchscreen.tap(box.left + box.width / 2, box.top + box.height * (1 - 560 / 1920));
  await log.until(() => log.sceneLoaded('Game_Scene'), 'the level after PLAY', 20000);
}

async function installableAndCached(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const log = new Console(page, errors);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const transfers = new Map();  // url -> {status, encoding}
  cdp.on('Network.responseReceived', (e) => transfers.set(e.response.url, {
    status: e.response.status, encoding: e.response.headers['Content-Encoding'] || e.response.headers['content-encoding'],
  }));

  await page.goto(url + '?trace=/dev/stdout');
  // The loading screen is up until the first frame, then gone.
  assert(await page.locator('#loading').isVisible() || log.lines.some((l) => l.includes('first frame')),
         'no loading screen');
  await log.firstFrame();
  await page.waitForFunction(() => getComputedStyle(document.getElementById('loading')).display === 'none');
  assert.strictEqual(await page.evaluate(() => document.getElementById('bar').getAttribute('aria-valuenow')), '100',
                     'the loading bar did not reach its end');
  assert(log.sceneLoaded('Launch'), 'the start screen was not loaded');

  // The big files came compressed.
  for (const name of ['app.wasm', 'app.data', 'app.js']) {
    const t = transfers.get(url + name);
    assert(t && t.encoding === 'br', `${name} was not sent brotli-compressed (${JSON.stringify(t)})`);
  }

  // Install criteria, as the browser judges them: a manifest with a name, icons, standalone
  // display and a start address, a page that a service worker controls.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await log.firstFrame();
  assert(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'no service worker controls the page');
  // (The test's browser contexts are incognito ones, where nothing installs: that error is the
  // profile's, not the app's.)
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  const installErrors = installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito');
  assert.deepStrictEqual(installErrors, [], 'the browser would not install the app');
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  assert.strictEqual(manifest.display, 'standalone');
  assert.strictEqual(manifest.orientation, 'portrait');
  assert(manifest.theme_color && manifest.icons.some((i) => i.sizes === '512x512'), 'no theme colour or large icon');
  assert(await page.evaluate(() => document.querySelector('meta[name="theme-color"]') !== null), 'no theme colour');

  // Without the worker, a reload downloads nothing either: the server picks the copy the
  // browser accepts and validates each file (304 for an unchanged one).
  for (const name of ['app.wasm', 'app.data', 'app.js', '']) {
    for (const [accept, encoding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'],
                                      ['identity', undefined]]) {
      const first = await get(url + name, {'Accept-Encoding': accept});
      assert.strictEqual(first.status, 200, `${name || 'index.html'} with ${accept}`);
      assert.strictEqual(first.headers['content-encoding'], encoding, `${name || 'index.html'} with ${accept}`);
      assert(/Accept-Encoding/.test(first.headers.vary) && first.headers.etag, `${name}: no Vary or ETag`);
      const again = await get(url + name, {'Accept-Encoding': accept, 'If-None-Match': first.headers.etag});
      assert.strictEqual(again.status, 304, `a reload of ${name || 'index.html'} (${accept}) is not a 304`);
    }
  }
  console.log('installable: no installability errors, manifest and worker; brotli downloads; a reload gets 304s');
  return {context, page, log};
}

async function offlineReloadPlays(context, page) {
  await context.setOffline(true);
  const log = new Console(page, errors);
  await page.reload();
  await log.firstFrame();
  await page.waitForTimeout(300);
  await page.locator('#canvas').screenshot({path: path.join(outDir, 'web-offline-start.png')});
  await tapPlay(page, log);
  await playFor(page, 1.0);
  console.log('offline: the reloaded page drew its start screen and the level played');
  return log;
}

async function hiddenPageWaits(page, log) {
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await log.until(() => log.lines.some((l) => l.includes('paused: the page is hidden')), 'the pause', 5000);
  const before = await gameTime(page);
  await page.waitForTimeout(1500);
  const after = await gameTime(page);
  assert.strictEqual(after, before, 'the game time went on while the page was hidden');
  const sound = await page.evaluate(() => typeof AL === 'undefined' || !AL.contexts ? [] :
      Object.values(AL.contexts).filter((c) => c && c.audioCtx).map((c) => c.audioCtx.state));
  assert(sound.every((state) => state !== 'running'), `the sound went on while hidden (${sound})`);
  await setHidden(false);
  await playFor(page, 0.5);
  console.log(`hidden: the game time stood at ${before.toFixed(2)} s for 1.5 s, sound ${sound.join(', ') || 'none'}; ` +
              'shown again it went on');
}

async function lostContextComesBack(page, log) {
  const before = await litShare(page);
  assert(before > 0.5, `the canvas is dark before the context is lost (${(before * 100).toFixed(0)}% lit)`);
  await page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await log.until(() => log.lines.some((l) => l.includes('paused: the GL context was lost')), 'the lost context', 5000);
  const stood = await gameTime(page);
  await page.waitForTimeout(500);
  assert.strictEqual(await gameTime(page), stood, 'the game went on without its context');
  await page.evaluate(() => window.loseContext.restoreContext());
  await log.until(() => log.lines.some((l) => l.includes('resumed: the GL context was restored')), 'the restored context',
                  10000);
  await playFor(page, 0.5);
  const after = await litShare(page);
  await page.locator('#canvas').screenshot({path: path.join(outDir, 'web-restored-context.png')});
  assert(after > 0.5, `the restored context draws little (${(after * 100).toFixed(0)}% of the canvas lit)`);
  console.log(`lost context: restored, the canvas lit ${(before * 100).toFixed(0)}% before and ` +
              `${(after * 100).toFixed(0)}% after`);
}

// A phone turned sideways is asked to turn it back; upright, the hint is gone.
async function rotateHint(page) {
  await page.setViewportSize({width: 740, height: 360});
  await page.locator('#rotate').waitFor({state: 'visible', timeout: 5000});
  await page.screenshot({path: path.join(outDir, 'web-rotate-hint.png')});
  await page.setViewportSize(PHONE.viewport);
  await page.locator('#rotate').waitFor({state: 'hidden', timeout: 5000});
  console.log('sideways: the rotate hint shows, and goes when the phone is upright');
}

async function noWebGl2Message(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
    };
  });
  const pageErrors = [];
  new Console(page, pageErrors);
  await page.goto(url);
  const failure = page.locator('#failure');
  await failure.waitFor({state: 'visible', timeout: 30000});
  await page.waitForTimeout(1500);  // it stays
  assert(await failure.isVisible(), 'the no-WebGL-2 message went away');
  const text = await failure.innerText();
  assert(/WebGL 2/.test(text) && /hardware acceleration|up-to-date browser/.test(text), `the message says: ${text}`);
  assert(!(await page.locator('#loading').isVisible()), 'the loading screen is still up over the message');
  await page.screenshot({path: path.join(outDir, 'web-no-webgl2.png')});
  assert(pageErrors.every((e) => e.includes('WebGL 2')), `other errors: ${pageErrors}`);
  await context.close();
  console.log(`no WebGL 2: "${text.replace(/\s+/g, ' ')}" stays on the page`);
}

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    const {context, page} = await installableAndCached(browser, url);
    const log = await offlineReloadPlays(context, page);
    await hiddenPageWaits(page, log);
    await lostContextComesBack(page, log);
    await rotateHint(page);
    await context.close();
    await noWebGl2Message(browser, url);
    assert.deepStrictEqual(errors, [], 'console errors');
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(
    () => {
      console.log('web app test passed');
      process.exit(0);
    },
    (e) => {
      console.error('web app test FAILED: ' + (e && e.stack || e));
      process.exit(1);
    });
