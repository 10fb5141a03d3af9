// Plays the web build in headless Chromium the way a player on a phone would, by touch, at
// a phone's size held sideways: the title appears, PLAY reaches the main menu; there the
// coins video comes up over the game and closes, the settings panel opens, its music switch
// turns off, the nickname field asks through the browser's own text box (a phone's keyboard
// opens only for one) and a link opens a new tab; the switch's state outlives a reload of the page (the
// browser's storage); START reaches the level, holding the right button runs the hero right,
// and a second finger on jump while running lifts it. A screenshot of each step goes to the
// shots folder.
//
// Usage: node check.mjs PAGE_DIR SHOTS_DIR   (CHROMIUM=path to choose the browser)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [pageDir, shotsDir] = process.argv.slice(2);
if (!pageDir || !shotsDir) {
  console.error('usage: node check.mjs PAGE_DIR SHOTS_DIR');
  process.exit(2);
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(shotsDir, { recursive: true });
const log = [];  // the page's console, kept beside the screenshots

// --- a static server on the loopback address --------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };
const root = path.resolve(pageDir);
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  const file = path.join(root, name === '/' ? 'index.html' : name);
  // Only files of the page folder itself.
  if (path.dirname(file) !== root || !fs.existsSync(file)) {
    if (name !== '/favicon.ico') log.push(`[server] no ${name}`);
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;

// --- the browser ----------------------------------------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'botrush-chromium-'));
const args = ['--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=user-gesture-required',
  `--user-data-dir=${profile}`];
// Chromium refuses to start as root inside its sandbox.
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });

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

try {
  const page = await browser.newPage();
  page.on('console', (m) => log.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => log.push(`[pageerror] ${e.message}`));
  // A phone of 390 x 844 points held sideways, three pixels to the point, with a touch screen.
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    isLandscape: true });
  const touch = await page.createCDPSession();

  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });

  const query = (name) => page.evaluate((n) => {
    if (typeof Module === 'undefined' || !Module.calledRun || !Module.ccall) return {};
    return JSON.parse(Module.ccall('br_web_query', 'string', ['string'], [n]));
  }, name);
  async function waitFor(what, test, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const v = await test();
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const frames = (n) => page.evaluate((k) => new Promise((done) => {
    const next = () => (k-- <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
  // Where an object's widget is on the page: the game draws its 1280 x 720 screen into the
  // canvas, as large as fits, centred.
  async function onPage(logical) {
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    });
    const s = Math.min(box.w / 1280, box.h / 720);
    return { x: box.x + (box.w - 1280 * s) / 2 + logical[0] * s, y: box.y + (box.h - 720 * s) / 2 + logical[1] * s };
  }
  async function pointOf(name) {
    if (Array.isArray(name)) return onPage(name);
    const q = await query(name);
    if (!q.screen) throw new Error(`'${name}' has no widget on screen (${JSON.stringify(q)})`);
    return onPage(q.screen);
  }
  const touches = new Map();
  async function fingers(type) {
    const touchPoints = [...touches.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id }));
    await touch.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async function fingerDown(id, name) {
    touches.set(id, await pointOf(name));
    await fingers('touchStart');
  }
  async function fingerUp(id) {
    touches.delete(id);
    await fingers('touchEnd');
  }
  async function tap(name) {
    await fingerDown(1, name);
    await frames(3);
    await fingerUp(1);
  }
  const shot = (name) => page.screenshot({ path: path.join(shotsDir, name) });
  const sceneIs = (n) => async () => (await query('')).scene === n;

  await waitFor('the title (scene 0)', sceneIs(0), 60);
  const loaded = Date.now() - started;
  await frames(10);
  pass(`the title is up ${loaded} ms after the page was asked for`);
  await shot('1-title.png');

  await tap('PlayButton');
  await waitFor('the main menu (scene 2) after PLAY', sceneIs(2));
  await frames(10);
  pass('PLAY reached the main menu');
  await shot('2-main-menu.png');

  // The coins video, once the ad network is ready: it covers the game until it is closed.
  await waitFor('the coins video to be ready', async () => {
    const q = await query('CoinsVideoButton');
    return q.screen && q.videoReady;
  }, 30);
  await tap('CoinsVideoButton');
  await waitFor('the coins video', async () => (await query('')).video);
  await frames(5);
  await shot('3-coins-video.png');
  await tap((await query('')).videoClose);
  await waitFor('the video to close', async () => !(await query('')).video);
  pass('the coins video came up over the main menu and closed');

  // The settings panel: the music switch off, then a link.
  await tap('SettingsButton');
  await waitFor('the settings panel', async () => (await query('Shop/OkButton')).shown);
  await frames(5);
  await shot('4-settings.png');
  const musicWas = (await query('Shop/SoundSwitches/MusicToggle')).on;
  await tap('Shop/SoundSwitches/MusicToggle');
  await waitFor('the music switch to turn', async () => (await query('Shop/SoundSwitches/MusicToggle')).on !== musicWas);
  // The nickname on a phone: the browser's own text box, which brings up the phone's keyboard.
  const asked = new Promise((ok) => page.once('dialog', async (d) => {
    const text = d.message();
    await d.accept('Ann');
    ok(text);
  }));
  await tap('Shop/NicknameInput');
  const question = await Promise.race([asked, new Promise((ok) => setTimeout(() => ok(null), 10000))]);
  if (question !== null) pass(`the nickname field asked through the browser's text box ("${question}")`);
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
  await shot('5-level.png');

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
  await fingerDown(1, 'HUD/rightbtn');
  const running = await untilHero('holding the right button did not move the hero right',
    (p) => p[0] > before[0] + 0.3);
  if (running[0] > before[0] + 0.3) pass(`holding right ran the hero from x ${before[0].toFixed(2)} to ${running[0].toFixed(2)}`);
  // A second finger on jump while the first still holds right.
  await fingerDown(2, 'HUD/jumpbtn');
  const jumping = await untilHero('a second finger on jump while running did not lift the hero',
    (p) => p[1] > running[1] + 0.2);
  await shot('6-running-and-jumping.png');
  await fingerUp(2);
  await fingerUp(1);
  // It ran on through the jump: the first finger still held right while the second jumped.
  if (jumping[1] > running[1] + 0.2 && !(jumping[0] > running[0]))
    fail('the hero stopped running when a second finger pressed jump');
  else if (jumping[1] > running[1] + 0.2)
    pass(`a second finger on jump lifted the running hero from y ${running[1].toFixed(2)} to ` +
      `${jumping[1].toFixed(2)} while it ran on to x ${jumping[0].toFixed(2)}`);
  await frames(3);
  await shot('7-after.png');

  // A page hidden without losing the focus first (a locked screen, some app switches):
  // it comes back paused.
  const setVisibility = (state) => page.evaluate((st) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => st });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => st === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await setVisibility('hidden');
  await setVisibility('visible');
  await waitFor('the level to pause after the page was hidden', async () => (await query('ResumeButton')).shown, 10)
    .then(() => pass('a page hidden without a blur came back paused'),
      () => fail('a page hidden without a blur came back to a live level'));
  await shot('8-back-from-hidden.png');
} catch (e) {
  fail(e.message);
} finally {
  fs.writeFileSync(path.join(shotsDir, 'console.txt'), log.join('\n') + '\n');
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
if (failed) console.error(`web-check: the page's console is in ${path.join(shotsDir, 'console.txt')}`);
else step(`screenshots in ${shotsDir}`);
console.log(`web-check: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
