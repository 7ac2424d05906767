// A shared run opened in the system's Chromium: the address's fragment holds the run's text,
// the page watches it, and its summary and trace are those of the native build watching the
// same text. The run is the first 600 frames of a kept best run (a whole one takes minutes of
// software rendering).
//
//   node shared_run_test.js WEB_BUILD_DIR NATIVE_GAME
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {chromium} = require('playwright-core');
const {serve} = require('../../tools/web-serve.js');

const [webDir, nativeGame] = process.argv.slice(2);
if (!webDir || !nativeGame) {
  console.error('usage: node shared_run_test.js WEB_BUILD_DIR NATIVE_GAME');
  process.exit(2);
}
const root = path.resolve(__dirname, '../..');
const FRAMES = 600;

function run(args) {
  const r = childProcess.spawnSync(nativeGame, args, {cwd: root, encoding: 'utf8'});
  if (r.status !== 0) throw new Error(`${nativeGame} ${args.join(' ')} failed (exit ${r.status}): ${r.stderr}`);
  return r.stdout.trim().split('\n').pop();
}

function comparable(summaryLine) {
  const s = JSON.parse(summaryLine);
  delete s.wallSeconds;
  return JSON.stringify(s);
}

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'hairwhip-share-'));
  run(['--headless', '--input', 'content/replays/end_scene_5.json', '--data-dir', path.join(scratch, 'best')]);
  const best = JSON.parse(fs.readFileSync(path.join(scratch, 'best', 'best_run.json'), 'utf8'));
  let end = best.clock.time;
  for (const dt of best.frameTimes.slice(0, FRAMES)) end += dt;
  best.frameTimes = best.frameTimes.slice(0, FRAMES);
  best.events = best.events.filter((e) => e.t < end);
  fs.writeFileSync(path.join(scratch, 'cut.json'), JSON.stringify(best));
  const text = run(['--share', path.join(scratch, 'cut.json')]);
  assert(text.startsWith('hw1.'), 'no shared run\'s text: ' + text.slice(0, 40));
  const nativeSummary = run(['--headless', '--watch', text, '--data-dir', path.join(scratch, 'native'),
                             '--trace', path.join(scratch, 'native.jsonl')]);
  const nativeTrace = fs.readFileSync(path.join(scratch, 'native.jsonl'), 'utf8').trim().split('\n');

  const server = await serve(webDir, 0);
  const executablePath = ['chromium', 'chromium-browser']
      .map((name) => (process.env.PATH || '').split(path.delimiter).map((d) => path.join(d, name)))
      .flat().find((file) => fs.existsSync(file));
  assert(executablePath, 'no chromium on PATH (Debian: apt-get install chromium)');
  const args = ['--use-angle=gl-egl', '--ignore-gpu-blocklist', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({executablePath, args});
  try {
    const page = await (await browser.newContext({viewport: {width: 393, height: 852}})).newPage();
    const trace = [], summaries = [], errors = [];
    page.on('console', (m) => {
      const line = m.text();
      if (m.type() === 'error') errors.push(line);
      if (line.startsWith('{"outcome"')) summaries.push(line);
      else if (line.startsWith('{')) trace.push(line);
    });
    page.on('pageerror', (e) => errors.push('page error: ' + e.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/?trace=/dev/stdout#${text}`);
    const started = Date.now();
    while (summaries.length === 0 && Date.now() - started < 240000 && errors.length === 0) await page.waitForTimeout(250);
    assert.deepStrictEqual(errors, [], 'console errors');
    assert(summaries.length > 0, 'the page did not finish watching the shared run');
    assert.strictEqual(comparable(summaries[summaries.length - 1]), comparable(nativeSummary), 'summaries differ');
    // To the play's end: the native build then tears its world down, which the page keeps.
    const quit = nativeTrace.findIndex((line) => JSON.parse(line).kind === 'quit');
    assert(quit >= 0, 'the native watch traced no quit');
    assert.deepStrictEqual(trace, nativeTrace.slice(0, quit + 1), 'traces differ');
    console.log(`shared run: the page watched ${text.length} letters of run to the native build's summary and ` +
                `${trace.length} trace lines: ${comparable(nativeSummary)}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
