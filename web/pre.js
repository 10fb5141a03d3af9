// Runs before the game starts (emcc --pre-js): the player's data folder lives in the
// browser's IndexedDB, read in before the game starts and written back on request.

// SDL keeps the player's data folder under /libsdl in a browser.
var botrushDataRoot = '/libsdl';

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(botrushDataRoot);
  FS.mount(IDBFS, {}, botrushDataRoot);
  addRunDependency('botrush-storage');
  FS.syncfs(true, function (err) {
    // Without the browser's storage (some private modes) the game still plays; progress
    // then lasts as long as the page.
    if (err) console.warn('Bot Rush: the saved progress could not be read from the browser:', err);
    removeRunDependency('botrush-storage');
  });
});

// Copies the data folder to IndexedDB; a request during a copy runs once more after it.
(function () {
  var busy = false, again = false;
  Module.botrushSyncStorage = function () {
    if (!Module.botrushKeepsProgress) return;  // another tab keeps it (below)
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('Bot Rush: the progress could not be saved in the browser:', err);
      if (again) { again = false; Module.botrushSyncStorage(); }
    });
  };
})();

// One tab keeps the progress. All tabs of this page share one browser storage, so only the
// first tab to start copies its data folder there: it holds a Web Lock for as long as it
// lives (the browser lets go of it when the tab closes or dies). Another tab plays on with
// what it read, saves nothing, and says so. Browsers without Web Locks ask the open tabs
// over a BroadcastChannel instead.
Module.botrushKeepsProgress = true;
Module.preRun.push(function () {
  addRunDependency('botrush-keeper');
  function decided(keeps) {
    Module.botrushKeepsProgress = keeps;
    if (!keeps) {
      console.warn('Bot Rush: another tab keeps the progress; this tab saves nothing.');
      var note = document.createElement('div');
      note.textContent = 'Bot Rush is open in another tab, which keeps your progress: nothing you do here is saved.';
      note.style.cssText = 'position:fixed;left:0;right:0;top:0;padding:6px;background:rgba(0,0,0,0.75);' +
        'color:#fc6;font:16px/1.3 sans-serif;text-align:center;pointer-events:none;z-index:10';
      document.body.appendChild(note);
    }
    removeRunDependency('botrush-keeper');
  }
  if (navigator.locks && navigator.locks.request) {
    // A reload may start before the page it replaces has let go: a few tries cover that.
    var tries = 0;
    (function ask() {
      navigator.locks.request('botrush-progress', { ifAvailable: true }, function (lock) {
        if (!lock) {
          if (++tries < 8) setTimeout(ask, 250);
          else decided(false);
          return undefined;
        }
        decided(true);
        return new Promise(function () {});  // held until the tab goes away
      }).catch(function (err) {
        // No lock to be had (a sandboxed frame): the tab keeps the progress as it would alone.
        console.warn('Bot Rush: no lock on the browser storage:', err);
        decided(true);
      });
    })();
  } else if (typeof BroadcastChannel === 'function') {
    // Each starting tab claims with a random number. A tab that keeps the progress answers
    // every claim; tabs that start together answer each other's claim once, and the lowest
    // number wins.
    var channel = new BroadcastChannel('botrush-progress');
    var mine = Math.random(), state = 'asking', answered = {};
    channel.onmessage = function (e) {
      var m = e.data || {};
      if (m.keeper && state === 'asking') { state = 'lost'; return; }
      if (typeof m.claim !== 'number') return;
      if (state === 'keeps') { channel.postMessage({ keeper: true }); return; }
      if (state !== 'asking') return;
      if (m.claim < mine) state = 'lost';
      if (!answered[m.claim]) { answered[m.claim] = true; channel.postMessage({ claim: mine }); }
    };
    channel.postMessage({ claim: mine });
    setTimeout(function () {
      if (state === 'asking') state = 'keeps';
      if (state !== 'keeps') channel.close();
      decided(state === 'keeps');
    }, 500);
  } else {
    decided(true);
  }
});

// A hidden page (another tab or app, or the page closing) saves what is stored, and its
// sound pauses until the page is back.
(function () {
  function audio() { return Module.SDL2 && Module.SDL2.audioContext; }
  function hidden() {
    if (calledRun && Module._br_web_page_hidden) Module._br_web_page_hidden();
    var a = audio();
    if (a && a.state === 'running') a.suspend();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') { hidden(); return; }
    var a = audio();
    if (a && a.state === 'suspended' && Module.botrushSoundAllowed) a.resume();
  });
  window.addEventListener('pagehide', hidden);
  // Browsers start sound only from a touch, click or key: the first one starts it.
  function allow() {
    Module.botrushSoundAllowed = true;
    var a = audio();
    if (a && a.state === 'suspended') a.resume();
  }
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, allow, { capture: true, passive: true });
  });
})();

// Held upright the page shows its "turn your phone" screen over the game (index.html's
// style); the game meanwhile pauses as it does when the page is hidden, and turning back
// shows it as it was. On a phone the first touch asks for full screen, held sideways, where
// the browser allows it (an installed page is both already, by its manifest).
(function () {
  var upright = window.matchMedia('(orientation: portrait)');
  var told = false;  // what the game was last told
  function turned() {
    if (!calledRun || !Module._br_web_set_upright || upright.matches === told) return;
    told = upright.matches;
    Module._br_web_set_upright(told ? 1 : 0);
  }
  if (upright.addEventListener) upright.addEventListener('change', turned);
  else if (upright.addListener) upright.addListener(turned);
  Module.postRun = Module.postRun || [];
  Module.postRun.push(turned);

  var asked = false;
  function sideways() {
    if (asked || !window.matchMedia('(pointer: coarse)').matches) return;
    asked = true;
    var root = document.documentElement;
    var full = document.fullscreenElement || !root.requestFullscreen ? Promise.resolve()
                                                                     : root.requestFullscreen({ navigationUI: 'hide' });
    Promise.resolve(full).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () { /* a browser that will not: the turn screen still says what to do */ });
  }
  document.addEventListener('touchend', sideways, { capture: true, passive: true });
})();
