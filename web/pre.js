// Runs before the game's main(). The same app.js plays in the page and headless under node:
// - under node, the host's folders, working directory and environment become the game's, so
//   that paths on the command line mean what they mean to the native build;
// - in the page, the game's data folder (/data, the coin total) is kept in IndexedDB.
// (web/node.js has set up Module for node already.)
var hairwhipUnderNode = typeof process == 'object' && typeof process.versions == 'object' &&
    typeof process.versions.node == 'string';
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (hairwhipUnderNode) {
    var fs = require('fs');
    fs.readdirSync('/').forEach(function (name) {
      if (['dev', 'proc', 'sys', 'hairwhip'].indexOf(name) >= 0) return;
      var path = '/' + name;
      try {
        if (!fs.statSync(path).isDirectory()) return;
      } catch (e) {
        return;
      }
      try {
        FS.mkdir(path);
      } catch (e) {
        // already there (/tmp, /home)
      }
      FS.mount(NODEFS, {root: path}, path);
    });
    FS.chdir(process.cwd());
    for (var key in process.env) ENV[key] = process.env[key];
    return;
  }
  ENV['XDG_DATA_HOME'] = '/data';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('hairwhip-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('hairwhip: the stored game data could not be read (' + err + '); starting afresh');
    removeRunDependency('hairwhip-data');
  });
});

// Writes /data back to IndexedDB; called by the game after each save. One write at a time: a
// request made while one is under way runs when it ends.
var hairwhipSync = {busy: false, again: false};
function hairwhipSyncData() {
  if (hairwhipUnderNode) return;
  if (hairwhipSync.busy) {
    hairwhipSync.again = true;
    return;
  }
  hairwhipSync.busy = true;
  FS.syncfs(false, function (err) {
    if (err) console.error('hairwhip: the game data could not be stored (' + err + ')');
    hairwhipSync.busy = false;
    if (hairwhipSync.again) {
      hairwhipSync.again = false;
      hairwhipSyncData();
    }
  });
}
