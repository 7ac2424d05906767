// The page's frame rate on a phone's screen (390 x 844 CSS pixels, device scale 3, touch), over
// whole autoplay runs from the first frame to the result screen: the median frames a second and
// every frame that came at the step cap (the loop steps the game by the real time passed, at most
// 1/15 s: a longer frame slows the game down), with its game time and what the frame itself
// spent. Frame times are the starts of the page's animation frames, as the loop reads its clock.
// Served by tools/web-serve.js. Not a test: figures for the README. The machine's load goes
// beside each run's figures, since other work on the cores lengthens frames.
//
//   node measure_frame_rate.js WEB_BUILD_DIR [RUNS] [EXTRA_QUERY]
// e.g. node tests/web/measure_frame_rate.js build-web 3 'seed=2'
'use strict';
const fs = require('fs');
const os = require('os');
const {serve} = require('../../tools/web-serve.js');
const {launch, Console} = require('./chromium.js');

const [webDir, runsArg, extraQuery] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: node measure_frame_rate.js WEB_BUILD_DIR [RUNS] [EXTRA_QUERY]');
  process.exit(2);
}
const RUNS = Number(runsArg || 3);
const CAP_MS = 1000 / 15;
const RUN_LIMIT_MS = 15 * 60000;

// Each animation frame: [start in page ms, ms spent in the callbacks, game time after it].
function recordFrames() {
  const frames = [];
  window.hairwhipFrames = frames;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((stamp) => {
    const start = performance.now();
    callback(stamp);
    const game = typeof Module == 'object' && Module._hairwhip_game_time ? Module._hairwhip_game_time() : -1;
    frames.push([start, performance.now() - start, game]);
  });
}

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
}

function load() { return fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' '); }

async function run(browser, url) {
  const context = await browser.newContext(
      {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  await page.addInitScript(recordFrames);
  const errors = [];
  const log = new Console(page, errors);
  const loadBefore = load();
  await page.goto(url);
  await log.until(() => log.summaries.length > 0 || errors.length > 0, 'the result screen', RUN_LIMIT_MS);
  if (errors.length) throw new Error(errors.join('\n'));
  const frames = await page.evaluate(() => window.hairwhipFrames);
  await context.close();
  // From the game's first frame to the first frame of the result screen's summary.
  const played = frames.filter((f) => f[2] >= 0);
  const intervals = [];
  const capped = [];
  for (let i = 1; i < played.length; i++) {
    const ms = played[i][0] - played[i - 1][0];
    intervals.push(ms);
    if (ms >= CAP_MS) capped.push({game: played[i - 1][2], ms, work: played[i - 1][1]});
  }
  const works = played.map((f) => f[1]);
  return {
    fps: 1000 / median(intervals), frames: intervals.length, capped, work: median(works),
    workMax: Math.max(...works), load: `${loadBefore} -> ${load()}`, summary: JSON.parse(log.summaries[0]),
    start: log.lines.find((l) => l.startsWith('hairwhip: first frame at')),
  };
}

async function main() {
  const browser = await launch();
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/?autoplay` + (extraQuery ? '&' + extraQuery : '');
  console.log(`${url} on ${os.cpus().length} cores, ${RUNS} runs`);
  const fpsAll = [];
  try {
    for (let i = 0; i < RUNS; i++) {
      const r = await run(browser, url);
      fpsAll.push(r.fps);
      console.log(`run ${i + 1}: median ${r.fps.toFixed(1)} fps, ${r.capped.length} of ${r.frames} frames at the cap; ` +
                  `callbacks median ${r.work.toFixed(1)} ms, max ${r.workMax.toFixed(0)} ms; ` +
                  `end scene ${r.summary.endScene}, ${r.summary.simulatedSeconds.toFixed(1)} s of game; load ${r.load}`);
      console.log('  ' + r.start);
      for (const c of r.capped)
        console.log(`  at ${c.game.toFixed(2)} s of game: ${c.ms.toFixed(0)} ms (the frame's own work ${c.work.toFixed(0)} ms)`);
    }
  } finally {
    server.close();
    await browser.close();
  }
  console.log(`median fps per run: ${fpsAll.map((f) => f.toFixed(1)).join(', ')}`);
}

main().then(() => process.exit(0), (e) => {
  console.error(e && e.stack || e);
  process.exit(1);
});
