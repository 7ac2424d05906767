// The browser build played by touch in the system's Chromium, as a phone would: a phone-sized
// touch screen, the page served on 127.0.0.1. It waits for the start screen, taps PLAY, then
// holds, drags and lets go through a whole run, and checks in the game's own trace (printed to
// the console) that the press, the hold, the drags and the whips happened and that the player
// moved. The play is recorded in the page and replayed by the native build and under node, to
// the same summary and trace. Then the page is reloaded: two fingers play at once (and the
// system cancels one, which does not whip), and the coin total must still be there. Any console
// error fails the test. Screenshots of the canvas and the page's recording go to the output
// folder.
//
//   node browser_test.js WEB_BUILD_DIR OUT_DIR [NATIVE_GAME]
// Without NATIVE_GAME the replay by the native build is left out.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('../../tools/web-serve.js');
const {launch, Console} = require('./chromium.js');

const [webDir, outDir, nativeGame] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error('usage: node browser_test.js WEB_BUILD_DIR OUT_DIR [NATIVE_GAME]');
  process.exit(2);
}
const GAME_W = 1080, GAME_H = 1920;
const RECORDING = '/data/touch-run.json';
// The run by touch steps the page by 1/20 s a frame, a slow phone's rate, and draws at half a CSS
// pixel: software rendering (llvmpipe) on a two-core machine draws some ten of those frames a
// second, a phone's full-size buffer half as many. The game plays the level the same at any
// fixed step (the bot wins it at 20 frames a second as at 60), and the run is 1,700 frames.
const STEP_FPS = 20;
const DEVICE_SCALE = 0.5;
// A limit on progress, not on total time: the test fails when the game time stands still this
// long (a stalled page), however slowly the frames come.
const STALL_MS = 60000;

// A summary without what depends on when the play was stopped (its length) or the machine.
function comparable(summaryLine) {
  const s = JSON.parse(summaryLine);
  for (const key of ['wallSeconds', 'frames', 'simulatedSeconds']) delete s[key];
  return JSON.stringify(s);
}

// Trace lines before frame p_end (lines before the first frame have none).
function traceBefore(lines, end) {
  return lines.filter((line) => (JSON.parse(line).frame || 0) < end);
}

// Every console error and page error of the whole test.
const consoleErrors = [];

// Game time in seconds, read from the page.
function gameTime(page) { return page.evaluate(() => Module._hairwhip_game_time()); }

// Resolves when p_test(game time) holds, polling; fails when the game time has not moved for
// STALL_MS.
async function untilGame(page, test, what) {
  let now = await gameTime(page), movedAt = Date.now();
  while (!test(now)) {
    await page.waitForTimeout(30);
    const later = await gameTime(page);
    if (later !== now) movedAt = Date.now();
    now = later;
    assert(Date.now() - movedAt < STALL_MS, `the game stood still at ${now.toFixed(2)} s waiting for ${what}`);
  }
}

// Touch through the browser's own input pipeline (CDP), in game-screen pixels. Each call sends
// the fingers that stay on the screen, as a touch screen reports them.
class Fingers {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.box = null;
    this.on = new Map();  // id -> {x, y}
  }
  async measure() {
    this.box = await this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height};
    });
  }
  // Play pixels (the 9:16 play's 1080 x 1920 from its lower left) to the page: the canvas is the
  // play extended to the page's shape, as the game makes it.
  toPage(x, y) {
    const b = this.box;
    const wide = b.width * GAME_H > b.height * GAME_W;
    const w = wide ? Math.round(GAME_H * b.width / b.height) : GAME_W;
    const h = wide ? GAME_H : Math.round(GAME_W * b.height / b.width);
    const sx = x + (w - GAME_W) / 2, sy = y + (h - GAME_H) / 2;
    return {x: b.left + (sx / w) * b.width, y: b.top + (1 - sy / h) * b.height};
  }
  async send(type) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: [...this.on].map(([id, p]) => ({...this.toPage(p.x, p.y), id, radiusX: 4, radiusY: 4, force: 1})),
    });
  }
  down(x, y, id = 1) { this.on.set(id, {x, y}); return this.send('touchStart'); }
  move(x, y, id = 1) { this.on.set(id, {x, y}); return this.send('touchMove'); }
  up(id = 1) { this.on.delete(id); return this.send('touchEnd'); }
  // The system takes every touch away (a call, an edge swipe).
  cancel() { this.on.clear(); return this.send('touchCancel'); }
}

function runGame(cmd, args, cwd) {
  const r = childProcess.spawnSync(cmd[0], [...cmd.slice(1), ...args], {cwd, encoding: 'utf8'});
  if (r.status !== 0) throw new Error(`${cmd.join(' ')} failed (exit ${r.status}): ${r.stderr}`);
  return r.stdout.trim().split('\n').pop();  // the summary
}

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'hairwhip-web-'));
  const root = path.resolve(__dirname, '../..');  // the game finds its content from here
  const server = await serve(webDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    // A phone's screen, 393 x 852 CSS pixels, touch only, at a small device scale (see STEP_FPS).
    const context = await browser.newContext({
      viewport: {width: 393, height: 852}, deviceScaleFactor: DEVICE_SCALE, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    let log = new Console(page, consoleErrors);

    // The bot's play, made before the page opens: made after PLAY, it took seconds of the page's
    // game time on a busy machine and put every touch late.
    const planFile = path.join(scratch, 'bot-plan.json');
    runGame([process.execPath, path.join(path.resolve(webDir), 'app.js')],
            ['--headless', '--autoplay', '--fps', String(STEP_FPS), '--record', planFile,
             '--data-dir', path.join(scratch, 'plan')], root);
    const plan = JSON.parse(fs.readFileSync(planFile, 'utf8'))
                     .events.filter((e) => e.press === undefined && e.quit === undefined);

    // The start screen.
    await page.goto(`${url}?trace=/dev/stdout&record=${RECORDING}&fps=${STEP_FPS}`);
    await log.firstFrame();
    const firstFrame = log.lines.find((l) => l.startsWith('hairwhip: first frame at'));
    console.log(`${firstFrame.replace('hairwhip: ', '')} after the page was requested (headless Chromium)`);
    assert(log.trace.some((r) => r.kind === 'scene_load' && r.scene === 'Launch'), 'the start screen was not loaded');
    // The whole screen, no bars: the canvas takes the phone's shape.
    const covered = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left, r.top, window.innerWidth - r.right, window.innerHeight - r.bottom];
    });
    assert(covered.every((gap) => Math.abs(gap) < 1), `the canvas leaves bars: ${covered.join(', ')} px`);
    await page.waitForTimeout(300);
    await page.locator('#canvas').screenshot({path: path.join(outDir, 'web-start.png')});

    // PLAY, tapped where the start screen draws it.
    const finger = new Fingers(page, cdp);
    await finger.measure();
    const play = finger.toPage(540, 560);
    await page.touchscreen.tap(play.x, play.y);
    await log.until(() => log.trace.some((r) => r.kind === 'scene_load' && r.scene === 'Game_Scene'),
                    'the level to load after PLAY', 10000);

    // A whole run by touch, with the timing of the autoplay bot's play of today's level (recorded
    // by this build under node): hold to run, drag to steer, let go to whip, as a player's finger
    // would. Each touch waits for its game time, so that a slow software-rendered frame does not
    // put the finger ahead of the game, and the page steps by a fixed 1/STEP_FPS s a frame as the
    // bot's play did, so the run comes out close to the bot's, whips and coins included.
    const click = log.events('Button.onClick')[0];
    const pressedAt = click ? click.time : await gameTime(page);
    const started = Date.now();
    let shotAt = 8, x = 0, y = 0;
    for (const e of plan) {
      if (log.summaries.length > 0) break;
      await untilGame(page, (now) => now >= pressedAt + e.t, `${e.t} s of the run`);
      if (e.down) {
        [x, y] = e.down;
        await finger.down(x, y);
      } else if (e.drag) {
        x += e.drag[0];
        y += e.drag[1];
        await finger.move(x, y);
      } else if (e.up) {
        await finger.up();
      }
      if (shotAt && e.t > shotAt) {
        await page.locator('#canvas').screenshot({path: path.join(outDir, 'web-run.png')});
        shotAt = 0;
      }
    }
    // Real frame times differ from the bot's fixed ones, so the run may not end exactly as the
    // bot's did: past the plan, the finger holds (the player runs on) until the result screen.
    if (log.summaries.length === 0 && finger.on.size === 0) await finger.down(540, 700);
    await untilGame(page, () => log.summaries.length > 0, 'the result screen');
    if (finger.on.size > 0) await finger.up();
    const result = JSON.parse(log.summaries[0]);
    const seconds = (Date.now() - started) / 1000;
    console.log(`run by touch: ${result.outcome}, end scene ${result.endScene}, player at z ${result.player.z}, ` +
                `${result.runs[0].whips} whips, ${result.coinsTotal} coins; ${result.frames} frames in ` +
                `${seconds.toFixed(0)} s (${(result.frames / seconds).toFixed(1)} a second)`);
    await page.waitForTimeout(500);
    await page.locator('#canvas').screenshot({path: path.join(outDir, 'web-result.png')});

    // What the trace says happened.
    for (const name of ['PlayerUIControl.OnInputDown', 'PlayerUIControl.OnMoveStart', 'PlayerUIControl.OnInputHold',
                        'PlayerUIControl.OnInputDrag', 'PlayerUIControl.OnInputTap',
                        'PlayerUIControl.OnMoveInputRelease', 'PlayerWhipControl.OnWhipStart'])
      assert(log.events(name).length > 0, `no ${name} in the trace`);
    assert(log.events('PlayerUIControl.OnInputHold').length > log.events('PlayerUIControl.OnInputDown').length,
           'the holds did not repeat frame by frame');
    assert(['victory', 'defeat'].includes(result.outcome), `the run did not end: ${result.outcome}`);
    assert(result.player.z > 50, `the player did not run down the runway (z ${result.player.z})`);
    assert(result.runs[0].whips > 0, 'no whip in the run');

    // The play, recorded in the page, replays to the same result natively and under node: the
    // same summary, and the same trace, line for line, up to the result screen.
    await page.evaluate(() => Module._hairwhip_quit());
    const recording = await page.evaluate((file) => Module.FS.readFile(file, {encoding: 'utf8'}), RECORDING);
    // Without the page's quit, which came a few frames after the result screen, the replays end
    // at the result screen, as the page's summary did.
    const recorded = JSON.parse(recording);
    recorded.events = recorded.events.filter((e) => e.quit === undefined);
    const script = path.join(scratch, 'touch-run.json');
    fs.writeFileSync(script, JSON.stringify(recorded));
    fs.copyFileSync(script, path.join(outDir, 'web-touch-run.json'));
    const replays = [['node', [process.execPath, path.join(path.resolve(webDir), 'app.js')]]];
    if (nativeGame) replays.push(['native', [path.resolve(nativeGame)]]);
    const resultFrame = result.frames;
    const pageTrace = traceBefore(log.traceLines, resultFrame);
    for (const [name, cmd] of replays) {
      const trace = path.join(scratch, name + '-trace.jsonl');
      const summary = runGame(cmd, ['--headless', '--input', script, '--data-dir', path.join(scratch, name),
                                    '--trace', trace], root);
      assert.strictEqual(comparable(summary), comparable(log.summaries[0]), `the ${name} replay's summary differs`);
      const replayTrace = traceBefore(fs.readFileSync(trace, 'utf8').trim().split('\n'), resultFrame);
      assert(JSON.parse(summary).frames >= resultFrame, `the ${name} replay stopped before the result screen`);
      const longer = Math.max(pageTrace.length, replayTrace.length);
      const firstDiff = [...Array(longer).keys()].find((i) => pageTrace[i] !== replayTrace[i]) ?? -1;
      fs.writeFileSync(path.join(outDir, 'web-page-trace.jsonl'), pageTrace.join('\n') + '\n');
      assert(firstDiff < 0,
             `the ${name} replay's trace differs at line ${firstDiff + 1}: page ${pageTrace[firstDiff]}, ` +
             `replay ${replayTrace[firstDiff]}`);
      console.log(`the ${name} replay of the touch play: the same summary and trace (${pageTrace.length} lines)`);
    }

    // The coin total is still there after a reload.
    await page.waitForFunction(() => !window.hairwhipSync.busy);
    assert(result.coinsTotal > 0, 'the run gained no coins, so there is nothing to keep');
    page.removeAllListeners('console');
    page.removeAllListeners('pageerror');
    log = new Console(page, consoleErrors);
    await page.reload();
    await log.firstFrame();
    // Two fingers in the level: each is its own pointer, so each press and release reaches the
    // touch reader, and while both are down the hold runs twice a frame. The first lift stops
    // every hold (the reader does not tell fingers apart); the system then cancels the touch that
    // is left, which releases again, without a tap or a whip.
    await finger.measure();
    await page.touchscreen.tap(play.x, play.y);
    await log.until(() => log.trace.some((r) => r.kind === 'scene_load' && r.scene === 'Game_Scene'),
                    'the level after PLAY on the reloaded page', 10000);
    const reader = (name) => log.events('PlayerUIControl.' + name);
    const waitGame = async (seconds) => {
      const until = (await gameTime(page)) + seconds;
      await untilGame(page, (now) => now >= until, `game time ${until.toFixed(2)} s`);
    };
    await finger.down(400, 700, 1);
    await waitGame(0.4);
    await finger.down(700, 900, 2);
    await waitGame(0.4);
    await finger.move(760, 900, 2);
    await waitGame(0.2);
    await finger.up(1);
    await waitGame(0.3);
    await finger.cancel();
    await waitGame(0.2);
    assert.strictEqual(reader('OnInputDown').length, 2, 'two fingers should press twice');
    assert.strictEqual(reader('OnMoveInputRelease').length, 2, 'a lift and a cancel should release twice');
    assert.strictEqual(reader('OnInputTap').length, 1, 'the lift is a tap, the system\'s cancel is not');
    assert(reader('OnInputDrag').length > 0, 'the second finger\'s drag did not arrive');
    const holdsPerFrame = new Map();
    for (const r of reader('OnInputHold')) holdsPerFrame.set(r.frame, (holdsPerFrame.get(r.frame) || 0) + 1);
    assert(Math.max(...holdsPerFrame.values()) === 2, 'with two fingers down the hold should run twice a frame');
    const lastHold = Math.max(...holdsPerFrame.keys());
    const [lifted, cancelled] = reader('OnMoveInputRelease').map((r) => r.frame);
    assert(lastHold <= lifted && lifted < cancelled, 'the holds did not stop at the first lift');
    assert.strictEqual(log.events('PlayerWhipControl.OnWhipStart').length, 1, 'only the lift whips');
    console.log('two fingers: two presses, two holds a frame while both were down, a lift (a whip) and a cancel ' +
                '(none) released');

    // The coin total, as the reloaded page found it.
    await page.evaluate(() => Module._hairwhip_quit());
    await log.until(() => log.summaries.length > 0, 'the summary after the reload', 5000);
    const reloaded = JSON.parse(log.summaries[0]);
    assert.strictEqual(reloaded.coinsTotal - reloaded.coinsAdded, result.coinsTotal,
                       'the coin total did not survive the reload');
    console.log(`after the reload the coin total was still ${result.coinsTotal}`);

    assert.deepStrictEqual(consoleErrors, [], 'console errors');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

main().then(
    () => {
      console.log('browser test passed');
      process.exit(0);  // not waiting for idle keep-alive connections of the server
    },
    (e) => {
      console.error('browser test FAILED: ' + (e && e.stack || e));
      process.exit(1);
    });
