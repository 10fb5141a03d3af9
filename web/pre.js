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
