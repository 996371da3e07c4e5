// Keeps the installed page for playing offline: the site's files are stored when the worker
// installs and served from the store (the page for any page asked for, the folder's own address
// included), the network asked only for what the store lacks. Each build names its own store,
// so an update replaces the files and the old store goes.
'use strict';

const store = 'warenwette-@WARENWETTE_SITE_VERSION@';
const files = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(store).then((cache) => cache.addAll(files))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== store)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const asked = event.request.mode === 'navigate' ? 'index.html' : event.request;
  event.respondWith(caches.open(store)
    .then((cache) => cache.match(asked, { ignoreSearch: true }))
    .then((stored) => stored || fetch(event.request)));
});
