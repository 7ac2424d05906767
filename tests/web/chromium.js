// Shared by the browser tests: the system's Chromium as the tests launch it, and the page's
// console split into the game's trace, its summaries and everything else.
'use strict';
const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const file = path.join(dir, name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch (e) {
      // not here
    }
  }
  return null;
}

// WebGL 2 through ANGLE on Mesa's llvmpipe (the GL the native headless build draws with): twice
// the frame rate of SwiftShader here, which stays allowed as the fallback.
function launch() {
  const executablePath = findOnPath('chromium') || findOnPath('chromium-browser');
  if (!executablePath) throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
  const args = ['--use-angle=gl-egl', '--ignore-gpu-blocklist', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  return chromium.launch({executablePath, args});
}

// The page's console, split into the trace, the summaries and everything else. Console errors
// and page errors go to p_errors.
class Console {
  constructor(page, errors) {
    this.trace = [];
    this.traceLines = [];
    this.summaries = [];
    this.errors = errors;
    this.lines = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.type(), m.text()));
    page.on('pageerror', (e) => this.errors.push('page error: ' + e.message));
  }
  add(type, text) {
    this.lines.push(text);
    if (type === 'error') this.errors.push(text);
    if (text.startsWith('{"outcome"')) this.summaries.push(text);
    else if (text.startsWith('{')) {
      try {
        this.trace.push(JSON.parse(text));
        this.traceLines.push(text);
      } catch (e) {
        this.errors.push('a console line that is not JSON: ' + text);
      }
    }
    this.waiters = this.waiters.filter((w) => !w());
  }
  // Resolves when p_test() holds (checked on every console line).
  until(test, what, timeoutMs) {
    if (test()) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('timed out waiting for ' + what)), timeoutMs);
      timer.unref();
      this.waiters.push(() => {
        if (!test()) return false;
        clearTimeout(timer);
        resolve();
        return true;
      });
    });
  }
  firstFrame(timeoutMs = 60000) {
    return this.until(() => this.lines.some((l) => l.startsWith('hairwhip: first frame at')), 'the first frame',
                      timeoutMs);
  }
  sceneLoaded(name) { return this.trace.some((r) => r.kind === 'scene_load' && r.scene === name); }
  events(name) { return this.trace.filter((r) => r.kind === 'event' && r.name === name); }
}

module.exports = {launch, Console};
