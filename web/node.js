// Put before everything else of app.js (--extern-pre-js), so that under node the wasm and the
// packaged data are read from app.js's own folder (the packaged-data loader runs before any
// other start-up code). Node 20's fetch cannot read local files, so the wasm is read here.
if (typeof process == 'object' && typeof process.versions == 'object' && typeof process.versions.node == 'string') {
  var Module = {
    locateFile: function (name) { return require('path').join(__dirname, name); },
    wasmBinary: require('fs').readFileSync(require('path').join(__dirname, 'app.wasm')),
  };
  // Only the game's own exit sets a code; a start-up that fails (missing app.data) is a failure.
  process.exitCode = 1;
}
