// sw.js: keeps this build of the game in the browser's cache so it starts and plays offline.
// The build writes its version and file list below; a new build is a new worker, which caches
// the new files before it takes over and then deletes the old cache.
'use strict';

var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'numbermatch-' + VERSION;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES.map(function(f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(keys) {
    return Promise.all(keys.filter(function(k) {
      return k.indexOf('numbermatch-') === 0 && k !== CACHE;
    }).map(function(k) { return caches.delete(k); }));
  }).then(function() { return self.clients.claim(); }));
});

// The game's own files come from the cache (the page whatever its query: ?seed=7 and the plain
// address are one page); anything else, the score service above all, goes to the network.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The score service, when the page's own server passes it through: always the network.
  if (/^\/(leaderboard$|v1\/)/.test(url.pathname)) return;
  // Matched by name, never opened: opening makes the cache, and a newer build may just have
  // deleted this one while this worker still answers the page.
  var key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.match(key, {cacheName: CACHE, ignoreSearch: true}).then(function(hit) {
    return hit || fetch(request);
  }));
});
