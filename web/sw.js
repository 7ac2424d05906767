// The service worker: keeps this build of the game for offline play. The build writes the
// version and the file list in (web/pack.js); a new build is a new sw.js, which the browser
// installs on its next visit: it caches the new files whole, then drops the old cache, so a page
// never mixes the files of two builds.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'hairwhip-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('hairwhip-') && k !== CACHE)
                                                      .map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

// The build's own files from the cache (the address's options do not matter: ?fps=30 is the
// same page); anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(request, {ignoreSearch: true});
    return kept || fetch(request);
  }));
});
