// What a first visit costs: bytes over the wire and the time to the game's first frame, for
// fresh loads (no cache, no service worker) on loopback and on an emulated phone link
// (4 Mbit/s, 150 ms), served by tools/web-serve.js and, for comparison, by another server
// module (say, an older web-serve.js). Not a test: figures for the README.
//
//   node measure_load.js WEB_BUILD_DIR [OTHER_SERVER.js] [LOADS]
'use strict';
const path = require('path');
const {serve} = require('../../tools/web-serve.js');
const {launch, Console} = require('./chromium.js');

const [webDir, otherServer, loadsArg] = process.argv.slice(2);
const LOADS = Number(loadsArg || 5);
const LINKS = {
  loopback: null,
  '4 Mbit/s, 150 ms': {offline: false, latency: 150, downloadThroughput: 500000, uploadThroughput: 500000},
};

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function load(browser, url, link) {
  const context = await browser.newContext({viewport: {width: 360, height: 740}, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  if (link) await cdp.send('Network.emulateNetworkConditions', link);
  const log = new Console(page, []);
  await page.goto(url);
  await log.firstFrame(120000);
  const line = log.lines.find((l) => l.startsWith('hairwhip: first frame at'));
  // What came over the wire before the first frame (headers and compressed bodies).
  const bytes = await page.evaluate(() => [...performance.getEntriesByType('navigation'),
                                            ...performance.getEntriesByType('resource')]
                                               .reduce((sum, e) => sum + e.transferSize, 0));
  await context.close();
  return {ms: Number(/at (\d+) ms/.exec(line)[1]), bytes, parts: (/\((.*)\)/.exec(line) || ['', ''])[1]};
}

async function main() {
  const servers = [['tools/web-serve.js', serve]];
  if (otherServer) servers.push([otherServer, require(path.resolve(otherServer)).serve]);
  const browser = await launch();
  try {
    for (const [name, start] of servers) {
      const server = await start(webDir, 0);
      const url = `http://127.0.0.1:${server.address().port}/`;
      for (const [linkName, link] of Object.entries(LINKS)) {
        const runs = [];
        for (let i = 0; i < LOADS; i++) runs.push(await load(browser, url, link));
        console.log(`${name}, ${linkName}: first frame ${median(runs.map((r) => r.ms))} ms (median of ${LOADS}; ` +
                    `${runs.map((r) => r.ms).join(', ')}), ${(median(runs.map((r) => r.bytes)) / 1048576).toFixed(2)} MB ` +
                    'over the wire; min ' + Math.min(...runs.map((r) => r.ms)) + ', max ' +
                    Math.max(...runs.map((r) => r.ms)) + ' ms');
        for (const r of runs) console.log(`  ${r.ms} ms: ${r.parts}`);
      }
      server.close();
    }
  } finally {
    await browser.close();
  }
}

main().then(() => process.exit(0), (e) => {
  console.error(e && e.stack || e);
  process.exit(1);
});
