// What check.mjs and pace.mjs both drive the page with: the game's own server on the loopback
// address, headless Chromium, the helpers that ask the game and wait for its frames, and the
// drawing's pace.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// tools/serve-web.py serving `pageDir`; resolves once it prints its address, to its port and
// a `stop` that ends it (and resolves when it has). Without `onStderr` the server's messages
// go to this program's standard error.
export async function startServer(serverScript, pageDir, { port = 0, onStderr } = {}) {
  let child = spawn(process.env.PYTHON || 'python3', [serverScript, pageDir, '--port', String(port), '--quiet'],
    { stdio: ['ignore', 'pipe', onStderr ? 'pipe' : 'inherit'] });
  if (onStderr) child.stderr.on('data', (d) => onStderr(d.toString()));
  const address = await new Promise((ok, bad) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d.toString();
      const m = /http:\/\/[^:]+:(\d+)\//.exec(out);
      if (m) ok(Number(m[1]));
    });
    child.on('exit', (code) => bad(new Error(`the server stopped at once (exit ${code})`)));
  });
  const stop = () => {
    if (!child) return Promise.resolve();
    const s = child;
    child = null;
    if (s.exitCode !== null || s.signalCode !== null) return Promise.resolve();
    return new Promise((ok) => { s.once('exit', ok); s.kill('SIGTERM'); });
  };
  return { port: address, stop };
}

// Headless Chromium drawing through SwiftShader, with a profile of its own in a temporary
// folder named from `profilePrefix`; `extraArgs` add to its switches. `close` ends it and
// removes the profile. CHROMIUM=path chooses the browser.
export async function launchBrowser({ profilePrefix, extraArgs = [] }) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), profilePrefix));
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader', ...extraArgs, `--user-data-dir=${profile}`];
  // Chromium refuses to start as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
      args, userDataDir: profile });
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  const close = async () => {
    try {
      await browser.close();
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  };
  return { browser, close };
}

// The helpers that drive the game in `page`: `waitFor` gives up after `waitSeconds` unless
// told otherwise.
export function gameDriver(page, { waitSeconds = 20 } = {}) {
  const d = {};
  // The game's own report on a widget by name ('' for the scene), {} before the game runs.
  d.query = (name) => page.evaluate((n) => {
    if (typeof Module === 'undefined' || !Module.calledRun || !Module.ccall) return {};
    return JSON.parse(Module.ccall('br_web_query', 'string', ['string'], [n]));
  }, name);
  // Asks `test` every 50 ms until it answers something true, and returns that.
  d.waitFor = async (what, test, seconds = waitSeconds) => {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const v = await test();
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  d.frames = (n) => page.evaluate((k) => new Promise((done) => {
    const next = () => (k-- <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
  // Where the game's 1280 x 720 logical screen sits in the page: as large as fits, centred.
  d.screenBox = () => page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(r.width / 1280, r.height / 720);
    return { x: r.left + (r.width - 1280 * s) / 2, y: r.top + (r.height - 720 * s) / 2, s };
  });
  d.onPage = async (logical) => {
    const b = await d.screenBox();
    return { x: b.x + logical[0] * b.s, y: b.y + logical[1] * b.s };
  };
  // The page point of a widget by name, or of a logical point given as [x, y].
  d.pointOf = async (name) => {
    if (Array.isArray(name)) return d.onPage(name);
    const q = await d.query(name);
    if (!q.screen) throw new Error(`'${name}' has no widget on screen (${JSON.stringify(q)})`);
    return d.onPage(q.screen);
  };
  d.canvasSize = () => page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  return d;
}

// The page's drawn frames for `ms` milliseconds: frames per second, the 95th percentile gap
// between frames in ms, and how many gaps there were.
export async function framePace(page, ms) {
  const times = await page.evaluate((span) => new Promise((done) => {
    const t = [];
    const next = (now) => {
      t.push(now);
      if (now - t[0] < span) requestAnimationFrame(next);
      else done(t);
    };
    requestAnimationFrame(next);
  }), ms);
  const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  return {
    fps: (gaps.length / (times[times.length - 1] - times[0])) * 1000,
    p95: gaps[Math.floor(gaps.length * 0.95)],
    gaps: gaps.length,
  };
}
