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
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('Bot Rush: the progress could not be saved in the browser:', err);
      if (again) { again = false; Module.botrushSyncStorage(); }
    });
  };
})();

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
