// Measures the level's drawing pace in headless Chromium at a phone's 844 x 390 held
// sideways, three device pixels to the point, the processor slowed four times, for several
// drawing resolutions taken in turn (interleaved, so that a machine whose load moves harms
// them alike): frames per second and the 95th percentile frame time of each, and of the
// restart before each its longest frame. A measurement only: it passes or fails nothing.
//
// Usage: node pace.mjs PAGE_DIR SERVER [RATIO ...]   (from PAGE_DIR/web-check-tools, which
//        tools/web-check/run.sh fills; SERVER: tools/serve-web.py)
//   RATIO: the device pixel ratio the page is told (default: the phone's own 3, which the
//   page caps itself); ROUNDS=n rounds (default 3), SECONDS=s per measurement (default 3);
//   PRELUDE=file.js runs in the page before it starts (to try a change without a build);
//   CONSOLE=1 prints the page's console.
import fs from 'node:fs';
import os from 'node:os';

import { framePace, gameDriver, launchBrowser, startServer } from './page_driver.mjs';
import { timeRestart } from './restart_gaps.mjs';

const [pageDir, serverScript, ...ratioArgs] = process.argv.slice(2);
if (!pageDir || !serverScript) {
  console.error('usage: node pace.mjs PAGE_DIR SERVER [RATIO ...]');
  process.exit(2);
}
const ratios = ratioArgs.length ? ratioArgs.map(Number) : [3];
const rounds = Number(process.env.ROUNDS || 3);
const seconds = Number(process.env.SECONDS || 3);

const server = await startServer(serverScript, pageDir);
const { browser, close: closeBrowser } = await launchBrowser({ profilePrefix: 'botrush-pace-' });
const load = () => os.loadavg()[0].toFixed(1);

// The processor time the browser's drawing process has spent (its own and SwiftShader's
// threads), in ms; Linux's /proc only, null elsewhere. On a loaded machine frames wait for a
// processor, but this counts only the work: it tells the drawing's cost apart from the load.
const ticks = 100;  // USER_HZ, as Linux reports it to programs
function gpuProcess(browserPid) {
  const parentOf = (pid) => Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
  try {
    for (const pid of fs.readdirSync('/proc')) {
      if (!/^\d+$/.test(pid)) continue;
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=gpu-process')) continue;
      for (let p = Number(pid); p > 1; p = parentOf(p)) if (p === browserPid) return pid;
    }
  } catch { /* no /proc */ }
  return null;
}
function cpuMs(pid) {
  if (!pid) return null;
  try {
    const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return ((Number(f[11]) + Number(f[12])) * 1000) / ticks;  // utime and stime
  } catch {
    return null;
  }
}

try {
  const page = await browser.newPage();
  if (process.env.CONSOLE) page.on('console', (m) => console.log(`[page] ${m.text()}`));
  if (process.env.PRELUDE) await page.evaluateOnNewDocument(fs.readFileSync(process.env.PRELUDE, 'utf8'));
  // How long each frame's own work runs on the page's thread (the game's frame is a
  // requestAnimationFrame callback): the rest of a frame's time is the browser's drawing.
  await page.evaluateOnNewDocument(() => {
    window.botrushWork = [];
    const ask = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => ask((now) => {
      const start = performance.now();
      try {
        f(now);
      } finally {
        window.botrushWork.push(performance.now() - start);
      }
    });
  });
  // The ratio the page sees is the one under test; the compositor still draws the phone's.
  await page.evaluateOnNewDocument(() => {
    window.botrushTestRatio = 3;
    window.botrushMostPixels = 1e9;  // the page's own cap is lifted: the ratio told is drawn
    Object.defineProperty(window, 'devicePixelRatio', { configurable: true, get: () => window.botrushTestRatio });
  });
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  const cdp = await page.createCDPSession();
  const { query, waitFor, frames, pointOf, canvasSize } = gameDriver(page, { waitSeconds: 60 });
  const tap = async (name) => {
    const p = await pointOf(name);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
    await frames(2);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const sceneIs = (n) => async () => (await query('')).scene === n;
  const paused = async () => (await query('ResumeButton')).shown === true;

  await page.goto(`http://127.0.0.1:${server.port}/`, { waitUntil: 'load' });
  await waitFor('the title', sceneIs(0));
  await frames(10);
  await tap('PlayButton');
  await waitFor('the main menu', sceneIs(2));
  await frames(10);
  await tap('StartButton');
  await waitFor('the level', sceneIs(1));
  await frames(30);

  const setRatio = async (r) => {
    await page.evaluate((v) => {
      window.botrushTestRatio = v;
      window.dispatchEvent(new Event('resize'));
    }, r);
    await frames(20);
    return canvasSize();
  };
  // A restart from the pause panel: the longest frame of the 40 after the tap.
  const restart = async () => {
    // From the pause panel, or from the end of the run if the bots got the hero meanwhile.
    const restartShown = async () => (await query('restartButton')).shown === true;
    if (!(await restartShown())) await tap('PauseButton');
    await waitFor('the restart button', restartShown).catch(async (e) => {
      const state = {};
      for (const n of ['PauseButton', 'ResumeButton', 'restartButton', 'Hero']) state[n] = await query(n);
      throw new Error(`${e.message}: ${JSON.stringify(state)}`);
    });
    await frames(5);
    const p = await pointOf('restartButton');
    await page.evaluate(() => { window.botrushWork = []; });
    const gaps = await timeRestart(page, cdp, p, () =>
      waitFor('the restarted level', async () => (await query('')).scene === 1 && !(await paused())));
    const work = await page.evaluate(() => window.botrushWork);
    return { frame: Math.max(...gaps), work: Math.max(...work) };
  };

  const gpu = gpuProcess(browser.process()?.pid);
  const results = new Map(ratios.map((r) => [r, { fps: [], p95: [], work: [], gpu: [], size: null }]));
  const restarts = [];
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  for (let round = 0; round < rounds; ++round) {
    // Each measurement has a fresh level, restarted at the same ratio each time (the
    // bots reach a hero who stands still within some seconds), and each round starts
    // at a different ratio.
    const order = ratios.map((_, i) => ratios[(i + round) % ratios.length]);
    for (const r of order) {
      const size = await setRatio(r);
      restarts.push(await restart());
      await frames(20);
      await page.evaluate(() => { window.botrushWork = []; });
      const gpuBefore = cpuMs(gpu);
      const { fps, p95, gaps } = await framePace(page, seconds * 1000);
      const gpuAfter = cpuMs(gpu);
      const work = await page.evaluate(() => window.botrushWork);
      const entry = results.get(r);
      entry.size = size;
      entry.fps.push(fps);
      entry.p95.push(p95);
      // Every callback counts, the measuring one too: the game's share is most of it.
      entry.work.push(work.reduce((a, b) => a + b, 0) / Math.max(1, gaps));
      if (gpuBefore !== null && gpuAfter !== null) entry.gpu.push((gpuAfter - gpuBefore) / Math.max(1, gaps));
      console.log(`pace: round ${round + 1}, ratio ${r}: canvas ${size.join(' x ')}, ` +
        `${entry.fps.at(-1).toFixed(1)} fps, p95 ${entry.p95.at(-1).toFixed(1)} ms, the page's work ` +
        `${entry.work.at(-1).toFixed(1)} ms a frame, drawing process ${entry.gpu.at(-1)?.toFixed(1)} ms of processor a frame ` +
        `(load ${load()})`);
    }
  }
  const median = (v) => {
    const s = [...v].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  };
  console.log('pace: ratio | canvas | share of 1280 x 720 | fps (median, each) | p95 ms (median) | work ms a frame (median) | drawing process: processor ms a frame (median)');
  for (const [r, e] of results) {
    console.log(`pace: ${r} | ${e.size.join(' x ')} | ${((e.size[0] * e.size[1]) / (1280 * 720)).toFixed(2)} | ` +
      `${median(e.fps).toFixed(1)} (${e.fps.map((f) => f.toFixed(0)).join(' ')}) | ${median(e.p95).toFixed(1)} | ` +
      `${median(e.work).toFixed(1)} | ${e.gpu.length ? median(e.gpu).toFixed(1) : '-'}`);
  }
  const restartFrames = restarts.map((r) => r.frame), works = restarts.map((r) => r.work);
  console.log(`pace: restarts' longest frames: ${restartFrames.map((m) => m.toFixed(0)).join(' ')} ms ` +
    `(median ${median(restartFrames).toFixed(0)}); their longest work: ${works.map((m) => m.toFixed(0)).join(' ')} ms ` +
    `(median ${median(works).toFixed(0)}); load ${load()} on ${os.cpus().length} processors`);
} finally {
  await closeBrowser();
  await server.stop();
}
