// Keeps the game's files for offline starts. Each build has a cache of its own, named by its
// version, filled only with files whose bytes are the build's (a file that changed on the
// server meanwhile fails the install, and the last complete copy stays in use): a start
// never mixes two builds. The page comes from the network when there is one, so a new build
// is played at once; its worker then fills its own cache and, once no page of the old build
// is open, takes over and deletes the old copy.
'use strict';
const VERSION = '@BOTRUSH_VERSION@';
const CACHE = 'botrush-' + VERSION;
// Each file as the page asks for it, with the SHA-256 of its bytes.
const FILES = @BOTRUSH_SW_FILES@;
const PAGE = 'index.html';
const NETWORK_WAIT_MS = 4000;  // a network that is there but does not answer counts as none

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function keep(cache, url, sha256) {
  const response = await fetch(url, { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  const bytes = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== sha256)
    throw new Error(`${url} is not this build's (a newer build is on the server)`);
  const headers = { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream' };
  await cache.put(url, new Response(bytes, { headers }));
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(Object.entries(FILES).map(([url, sha256]) => keep(cache, url, sha256)));
    } catch (e) {
      await caches.delete(CACHE);  // half a build is no use
      throw e;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('botrush-') && name !== CACHE) await caches.delete(name);
  })());
});

async function fromNetworkOrCache(request) {
  const cached = () => caches.match(PAGE, { cacheName: CACHE });
  try {
    const response = await Promise.race([
      fetch(request),
      new Promise((_, fail) => setTimeout(() => fail(new Error('no answer')), NETWORK_WAIT_MS)),
    ]);
    if (response.ok) return response;
    return (await cached()) || response;
  } catch (e) {
    const page = await cached();
    if (page) return page;
    throw e;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fromNetworkOrCache(request));
    return;
  }
  // The build's files by their versioned names; anything else (another build's files
  // while its page loads) from the network.
  event.respondWith((async () => (await caches.match(request, { cacheName: CACHE })) || fetch(request))());
});
