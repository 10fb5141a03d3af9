// Plays the web build in headless Chromium the way a player on a phone would, by touch, at
// a phone's size held sideways, from tools/serve-web.py as the README serves it:
// - a first visit on a 9 Mbit/s link with 150 ms of latency: the bytes it moves (every file
//   compressed) and the time to the title;
// - the title appears, PLAY reaches the main menu; there the coins video comes up over the
//   game and closes, the settings panel opens, its music switch turns off, the nickname field
//   asks through the browser's own text box (a phone's keyboard opens only for one) and a
//   link opens a new tab; the switch's state outlives a reload of the page (the browser's
//   storage); START reaches the level, holding the right button runs the hero right, a second
//   finger on jump while running lifts it, and a finger sliding onto the left button turns it;
// - on every screen every touch area is at least 48 x 48 CSS pixels, no two meet, and no
//   text is under 10 CSS pixels; the first touch asked for full screen held sideways;
// - held upright the page says to turn the phone and the level pauses; sideways again the
//   game shows as it was;
// - the drawing's pace at three pixels to the point with the processor slowed four times:
//   frames per second, the 95th percentile frame time, and a restart's longest frame;
// - Chromium finds the page installable, and with the server stopped a second visit still
//   reaches the title (the service worker's copy).
// Paces and sizes are measurements, printed beside their goals; a machine shared with other
// work runs slower than a phone would, so they err on the slow side. A screenshot of each
// step, upright and sideways, goes to the shots folder.
//
// Usage: node check.mjs PAGE_DIR SHOTS_DIR SERVER   (SERVER: tools/serve-web.py;
//        CHROMIUM=path to choose the browser, PYTHON=the Python that runs the server)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { framePace, gameDriver, launchBrowser, startServer } from './page_driver.mjs';
import { timeRestart } from './restart_gaps.mjs';

const [pageDir, shotsDir, serverScript] = process.argv.slice(2);
if (!pageDir || !shotsDir || !serverScript) {
  console.error('usage: node check.mjs PAGE_DIR SHOTS_DIR SERVER');
  process.exit(2);
}
fs.mkdirSync(shotsDir, { recursive: true });
const log = [];  // the page's console, kept beside the screenshots

// --- the game's own server, on the loopback address -------------------------------------------
const { port, stop: stopServer } = await startServer(serverScript, pageDir,
  { onStderr: (text) => log.push(`[server] ${text.trim()}`) });
const url = `http://127.0.0.1:${port}/`;

// --- the browser ----------------------------------------------------------------------------
// The check's own switches: no QUIC, and sound only once a touch allows it, as on a phone.
const { browser, close: closeBrowser } = await launchBrowser({ profilePrefix: 'botrush-chromium-',
  extraArgs: ['--disable-quic', '--autoplay-policy=user-gesture-required'] });

let passed = 0, failed = 0;
function step(text) {
  console.log(`web-check: ${text}`);
}
function pass(text) {
  step(text);
  ++passed;
}
function fail(text) {
  console.error(`web-check: FAILED: ${text}`);
  ++failed;
}
const sideways = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const upright = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
const goal = (ok) => (ok ? 'within the goal' : 'OVER the goal');

// A page of the game in its own browser context, with the helpers that drive it.
async function openGame(context, { watch } = {}) {
  const page = await context.newPage();
  page.on('console', (m) => log.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => log.push(`[pageerror] ${e.message}`));
  // The browser's full screen and orientation lock, as a phone's would take them: asked
  // for, noted, granted (a headless browser has no screen to fill).
  await page.evaluateOnNewDocument(() => {
    window.botrushAsked = [];
    Element.prototype.requestFullscreen = function () {
      window.botrushAsked.push('fullscreen');
      return Promise.resolve();
    };
    if (screen.orientation) {
      screen.orientation.lock = (o) => {
        window.botrushAsked.push(`lock ${o}`);
        return Promise.resolve();
      };
    }
  });
  await page.setViewport(sideways);
  const cdp = await page.createCDPSession();
  if (watch) await watch(cdp);
  const g = { page, cdp, ...gameDriver(page, { waitSeconds: 20 }) };
  g.touchAreas = () => page.evaluate(() => JSON.parse(Module.ccall('br_web_touch_areas', 'string', [], [])));
  const touches = new Map();
  g.fingers = async (type) => {
    const touchPoints = [...touches.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id }));
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  };
  g.fingerDown = async (id, name) => {
    touches.set(id, await g.pointOf(name));
    await g.fingers('touchStart');
  };
  g.fingerMove = async (id, name) => {
    touches.set(id, await g.pointOf(name));
    await g.fingers('touchMove');
  };
  g.fingerUp = async (id) => {
    touches.delete(id);
    await g.fingers('touchEnd');
  };
  g.tap = async (name) => {
    await g.fingerDown(1, name);
    await g.frames(3);
    await g.fingerUp(1);
  };
  g.shot = (name) => page.screenshot({ path: path.join(shotsDir, name) });
  g.sceneIs = (n) => async () => (await g.query('')).scene === n;
  return g;
}

// Every place a finger can press on this screen: at least 48 x 48 CSS pixels, all of it
// reached, no two meeting; and the smallest text at least 10 CSS pixels.
const touchOk = { screens: 0, areas: 0, smallest: Infinity, smallestText: Infinity };
async function checkTouch(g, where) {
  const { s } = await g.screenBox();
  const { areas, text } = await g.touchAreas();
  const live = areas.filter((a) => a.reached > 0);
  const problems = [];
  for (const a of live) {
    const [w, h] = [a.rect[2] * s, a.rect[3] * s];
    touchOk.smallest = Math.min(touchOk.smallest, w, h);
    if (w < 48 || h < 48) problems.push(`${a.name} takes touches over ${w.toFixed(1)} x ${h.toFixed(1)} CSS px`);
    if (a.reached < 1) problems.push(`${a.name} is partly covered (${Math.round(a.reached * 100)} % reached)`);
  }
  for (let i = 0; i < live.length; ++i) {
    for (let j = i + 1; j < live.length; ++j) {
      const [a, b] = [live[i].rect, live[j].rect];
      if (a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3])
        problems.push(`${live[i].name} and ${live[j].name} meet`);
    }
  }
  if (text.size !== undefined) {
    touchOk.smallestText = Math.min(touchOk.smallestText, text.size * s);
    if (text.size * s < 10) problems.push(`the text of ${text.name} is ${(text.size * s).toFixed(1)} CSS px`);
  }
  if (!live.length) problems.push('nothing takes a touch');
  ++touchOk.screens;
  touchOk.areas += live.length;
  if (problems.length) fail(`at 844 x 390, ${where}: ${problems.join('; ')}`);
}

// Both ways up: the shot sideways, then upright (the turn screen), then sideways again.
async function shotsBothWays(g, name) {
  await g.shot(`${name}-sideways.png`);
  await g.page.setViewport(upright);
  await g.frames(3);
  await g.shot(`${name}-upright.png`);
  await g.page.setViewport(sideways);
  await g.frames(3);
}

try {
  // --- a first visit on a phone's link ------------------------------------------------------
  {
    const context = await browser.createBrowserContext();
    const bytes = new Map();
    const encodings = new Map();
    const g = await openGame(context, {
      watch: async (cdp) => {
        await cdp.send('Network.enable');
        await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
        await cdp.send('Network.emulateNetworkConditions',
          { offline: false, latency: 150, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
        cdp.on('Network.responseReceived', (e) => {
          const file = new URL(e.response.url).pathname.replace(/^\//, '') || 'index.html';
          const h = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
          encodings.set(e.requestId, { file, encoding: h['content-encoding'] || 'none' });
        });
        cdp.on('Network.loadingFinished', (e) => bytes.set(e.requestId, e.encodedDataLength));
      },
    });
    const started = Date.now();
    await g.page.goto(url, { waitUntil: 'load' });
    await g.waitFor('the title on a 9 Mbit/s link', g.sceneIs(0), 120);
    const toTitle = (Date.now() - started) / 1000;
    const total = [...bytes.values()].reduce((a, b) => a + b, 0);
    const mb = total / 1e6;
    step(`first visit at 9 Mbit/s and 150 ms: ${mb.toFixed(2)} MB moved (goal 2.5 MB: ${goal(mb <= 2.5)}), ` +
      `the title after ${toTitle.toFixed(2)} s (goal 4 s: ${goal(toTitle <= 4)})`);
    const plain = [...encodings.values()].filter((e) => /\.(js|wasm|data|html)$/.test(e.file) && e.encoding === 'none');
    if (plain.length) fail(`served uncompressed: ${plain.map((e) => e.file).join(', ')}`);
    else pass(`every file came compressed (${[...new Set([...encodings.values()].map((e) => `${e.file} ${e.encoding}`))].join(', ')})`);
    await context.close();
  }

  // --- the game, played by touch --------------------------------------------------------------
  const g = await openGame(browser.defaultBrowserContext());
  const { page, cdp } = g;
  const { query, waitFor, frames, tap, shot, sceneIs } = g;
  await page.goto(url, { waitUntil: 'load' });
  await waitFor('the title (scene 0)', sceneIs(0), 60);
  await frames(10);
  pass('the title is up');
  await checkTouch(g, 'the title');
  await shotsBothWays(g, '1-title');

  await tap('PlayButton');
  await waitFor('the main menu (scene 2) after PLAY', sceneIs(2));
  await frames(10);
  pass('PLAY reached the main menu');
  const asked = await page.evaluate(() => window.botrushAsked);
  if (asked.includes('fullscreen') && asked.includes('lock landscape'))
    pass('the first touch asked for full screen, held sideways');
  else fail(`the first touch asked for ${JSON.stringify(asked)}, not full screen held sideways`);
  await checkTouch(g, 'the main menu and its shop');
  await shotsBothWays(g, '2-main-menu-and-shop');

  // The coins video, once the ad network is ready: it covers the game until it is closed.
  await waitFor('the coins video to be ready', async () => {
    const q = await query('CoinsVideoButton');
    return q.screen && q.videoReady;
  }, 30);
  await tap('CoinsVideoButton');
  await waitFor('the coins video', async () => (await query('')).video);
  await frames(5);
  await checkTouch(g, 'the video');
  await shot('3-coins-video.png');
  await tap((await query('')).videoClose);
  await waitFor('the video to close', async () => !(await query('')).video);
  pass('the coins video came up over the main menu and closed');

  // The settings panel: the music switch off, then a link.
  await tap('SettingsButton');
  await waitFor('the settings panel', async () => (await query('Shop/OkButton')).shown);
  await frames(5);
  await checkTouch(g, 'the settings panel');
  await shotsBothWays(g, '4-settings');
  const musicWas = (await query('Shop/SoundSwitches/MusicToggle')).on;
  await tap('Shop/SoundSwitches/MusicToggle');
  await waitFor('the music switch to turn', async () => (await query('Shop/SoundSwitches/MusicToggle')).on !== musicWas);
  // The nickname on a phone: the browser's own text box, which brings up the phone's keyboard.
  const question = new Promise((ok) => page.once('dialog', async (d) => {
    const text = d.message();
    await d.accept('Ann');
    ok(text);
  }));
  await tap('Shop/NicknameInput');
  const asking = await Promise.race([question, new Promise((ok) => setTimeout(() => ok(null), 10000))]);
  if (asking !== null) pass(`the nickname field asked through the browser's text box ("${asking}")`);
  else fail("the nickname field on a touch screen did not open the browser's text box");
  const newTab = new Promise((ok) => browser.once('targetcreated', ok));
  await tap('Shop/PrivacyButton');
  const tab = await Promise.race([newTab, new Promise((ok) => setTimeout(() => ok(null), 10000))]);
  if (tab) pass(`the privacy link opened ${tab.url()} in a new tab`);
  else fail('the privacy link opened no new tab');
  // Back to the game, as a player would come back from the browser's tab.
  if (tab) await (await tab.page())?.close();
  await page.bringToFront();
  await tap('Shop/OkButton');
  await waitFor('the panel to close', async () => !(await query('Shop/OkButton')).shown);
  const musicStored = (await query('')).stored.MusicEnabled;

  // The stored values live in the browser: a reload starts with them.
  await page.reload({ waitUntil: 'load' });
  await waitFor('the title after the reload', sceneIs(0), 60);
  const storedNow = (await query('')).stored.MusicEnabled;
  if (storedNow === musicStored && musicStored === (musicWas ? 0 : 1))
    pass(`the music switch's state (MusicEnabled ${storedNow}) outlived a reload of the page`);
  else fail(`MusicEnabled was ${musicStored} before the reload and ${storedNow} after it`);
  await frames(5);
  await tap('PlayButton');
  await waitFor('the main menu after the reload', sceneIs(2));
  await frames(5);

  await tap('StartButton');
  await waitFor('the level (scene 1) after START', sceneIs(1));
  await frames(5);
  pass('START reached the level');
  await checkTouch(g, 'the level');

  // Software drawing in a headless browser makes frames slow, so each check waits for what
  // it looks for, frame by frame, and moves on at once: the bots soon close in on the hero.
  const hero = async () => (await query('Hero')).position;
  async function untilHero(what, test, most = 30) {
    for (let i = 0; i < most; ++i) {
      const p = await hero();
      if (test(p)) return p;
      await frames(1);
    }
    fail(what);
    return hero();
  }
  const before = await hero();
  await g.fingerDown(1, 'HUD/rightbtn');
  const running = await untilHero('holding the right button did not move the hero right',
    (p) => p[0] > before[0] + 0.3);
  if (running[0] > before[0] + 0.3) pass(`holding right ran the hero from x ${before[0].toFixed(2)} to ${running[0].toFixed(2)}`);
  // A second finger on jump while the first still holds right.
  await g.fingerDown(2, 'HUD/jumpbtn');
  const jumping = await untilHero('a second finger on jump while running did not lift the hero',
    (p) => p[1] > running[1] + 0.2);
  await shot('5-running-and-jumping.png');
  await g.fingerUp(2);
  // It ran on through the jump: the first finger still held right while the second jumped.
  if (jumping[1] > running[1] + 0.2 && !(jumping[0] > running[0]))
    fail('the hero stopped running when a second finger pressed jump');
  else if (jumping[1] > running[1] + 0.2)
    pass(`a second finger on jump lifted the running hero from y ${running[1].toFixed(2)} to ` +
      `${jumping[1].toFixed(2)} while it ran on to x ${jumping[0].toFixed(2)}`);
  // The first finger slides from right onto left without lifting: the hero turns back.
  const turning = await hero();
  await g.fingerMove(1, 'HUD/leftbtn');
  const back = await untilHero('a finger sliding from right onto left did not turn the hero',
    (p) => p[0] < turning[0] - 0.3);
  if (back[0] < turning[0] - 0.3)
    pass(`a finger sliding from right onto left ran the hero back from x ${turning[0].toFixed(2)} to ${back[0].toFixed(2)}`);
  await g.fingerUp(1);
  await frames(3);
  await g.shot('6-level-sideways.png');

  // Held upright: the turn screen, and the level pauses under it; sideways again it shows.
  const turnShown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  const paused = async () => (await query('ResumeButton')).shown === true;
  await page.setViewport(upright);
  await frames(5);
  const pausedUpright = await waitFor('the level to pause upright', paused, 10).catch(() => false);
  await g.shot('6-level-upright.png');
  if ((await turnShown()) && pausedUpright) pass('held upright the page says to turn the phone and the level pauses');
  else fail(`held upright: turn screen ${await turnShown()}, level paused ${pausedUpright}`);
  const heldAt = await hero();
  await page.setViewport(sideways);
  await frames(10);
  const heroNow = await hero();
  if (!(await turnShown()) && (await paused()) && heroNow[0] === heldAt[0] && heroNow[1] === heldAt[1])
    pass('sideways again the level shows as it was, paused for the player to resume');
  else fail(`sideways again: turn screen ${await turnShown()}, paused ${await paused()}, hero ${heldAt} then ${heroNow}`);
  await checkTouch(g, 'the paused level');
  await g.shot('7-paused-sideways.png');
  await tap('ResumeButton');
  await waitFor('the level to resume', async () => !(await paused()));

  // A page hidden without losing the focus first (a locked screen, some app switches):
  // it comes back paused.
  const setVisibility = (state) => page.evaluate((st) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => st });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => st === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await setVisibility('hidden');
  await setVisibility('visible');
  if (await waitFor('the level to pause after the page was hidden', paused, 10).catch(() => false))
    pass('a page hidden without a blur came back paused');
  else fail('a page hidden without a blur came back to a live level');
  await g.shot('7-back-from-hidden.png');
  await tap('ResumeButton');
  await waitFor('the level to resume', async () => !(await paused()));

  // The pace at three pixels to the point with the processor slowed four times.
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const { fps, p95 } = await framePace(page, 4000);
  const canvas = await g.canvasSize();
  step(`the level at 3x pixels (drawn at ${canvas.join(' x ')}), processor 4x slower: ${fps.toFixed(1)} fps ` +
    `(goal 55: ${goal(fps >= 55)}), ` +
    `95th percentile frame ${p95.toFixed(1)} ms (the machine's load ${os.loadavg()[0].toFixed(1)} on ` +
    `${os.cpus().length} processors: a busy machine draws slower than a phone)`);
  // A restart from the pause panel, at the same pace: its longest frame.
  await tap('PauseButton');
  await waitFor('the pause panel', paused);
  const restartGaps = await timeRestart(page, cdp, await g.pointOf('restartButton'), () =>
    waitFor('the restarted level', async () => (await query('')).scene === 1 && !(await paused())));
  const worst = Math.max(...restartGaps);
  step(`a restart at 3x pixels, processor 4x slower: its longest frame ${worst.toFixed(1)} ms ` +
    `(goal two frames, 33 ms: ${goal(worst <= 34)})`);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });

  // Installable, and offline once the service worker has the game.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length === 0) pass('Chromium finds the page installable');
  else fail(`installability errors: ${installabilityErrors.map((e) => e.errorId).join(', ')}`);
  const manifest = await cdp.send('Page.getAppManifest');
  if (manifest.errors?.length) fail(`the manifest: ${manifest.errors.map((e) => e.message).join('; ')}`);

  await stopServer();
  await page.reload({ waitUntil: 'load' });
  const offline = await waitFor('the title with the server stopped', sceneIs(0), 60).catch(() => false);
  if (offline) pass('with the server stopped a second visit reached the title');
  else fail('with the server stopped the page did not reach the title');
  await frames(5);
  await shot('8-offline-title.png');
} catch (e) {
  fail(e.message);
} finally {
  fs.writeFileSync(path.join(shotsDir, 'console.txt'), log.join('\n') + '\n');
  await closeBrowser();
  await stopServer();
}
if (touchOk.screens)
  step(`touch areas: ${touchOk.areas} on ${touchOk.screens} screens, the smallest side ${touchOk.smallest.toFixed(1)} ` +
    `CSS px; the smallest text ${touchOk.smallestText.toFixed(1)} CSS px`);
if (failed) console.error(`web-check: the page's console is in ${path.join(shotsDir, 'console.txt')}`);
else step(`screenshots in ${shotsDir}`);
console.log(`web-check: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
