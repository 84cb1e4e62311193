// What the browser tests share: a static server for the pages on 127.0.0.1, headless Chromium
// driven through the DevTools protocol, screenshots of the canvas as PNG files, and the C++
// checkers (web_view_check, png_probe) that judge them.
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves the files of root; resolves to the server's base address.
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, base: `http://127.0.0.1:${server.address().port}` }));
  });
}

const chromiumFlags = [
  '--headless', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic',
];

// Chromium with a fresh profile; close() also removes the profile.
async function launch(executablePath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvandel-chromium-'));
  const browser = await puppeteer.launch({
    executablePath, headless: true, userDataDir: profile, args: chromiumFlags,
    ignoreDefaultArgs: ['--headless=new'],
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Counts, in the page, what the program asks of the browser: every timer it arms (with its
// delay and whether a frame was drawn in it), every animation frame it requests, every frame
// it draws (a frame starts with its one glClear).
function instrument() {
  const record = { timers: [], animationFrames: 0, frames: [], inTimer: false };
  window.__orvandel = record;
  const setTimeoutOriginal = window.setTimeout.bind(window);
  window.setTimeout = (callback, delay, ...rest) => {
    const timer = { delay, armedAt: performance.now(), firedAt: null, framesDrawn: 0, drawMs: 0 };
    record.timers.push(timer);
    return setTimeoutOriginal(() => {
      timer.firedAt = performance.now();
      const before = record.frames.length;
      record.inTimer = true;
      try {
        callback(...rest);
      } finally {
        record.inTimer = false;
        timer.framesDrawn = record.frames.length - before;
        timer.drawMs = performance.now() - timer.firedAt;
      }
    }, delay);
  };
  const requestOriginal = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    record.animationFrames += 1;
    return requestOriginal(callback);
  };
  const clearOriginal = WebGLRenderingContext.prototype.clear;
  WebGLRenderingContext.prototype.clear = function clear(mask) {
    record.frames.push({ at: performance.now(), timer: record.inTimer });
    return clearOriginal.call(this, mask);
  };
}

// Opens a page whose canvas is width x height, collecting its errors.
async function openPage(browser, url, width, height) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console.error: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  await page.setViewport({ width, height });
  await page.evaluateOnNewDocument(instrument);
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors };
}

// Saves the page's pixels in clip ({ x, y, width, height }) to file as Chromium encodes them,
// a PNG file, and returns its path.
async function screenshot(page, clip, file) {
  fs.writeFileSync(file, await page.screenshot({ clip, type: 'png' }));
  return file;
}

// The same of a page that reloads itself: straight through the DevTools protocol, each capture
// on its own, given up after ms. (Puppeteer queues a page's screenshots one behind the other,
// and one cut off by a reload can stay unanswered, holding up every later one.) The page is
// brought to the front first: a tab behind another draws nothing. Resolves to null where the
// capture was cut off or given up.
async function captureLive(page, clip, file, ms = 3000) {
  if (!page.__orvandelSession) page.__orvandelSession = await page.createCDPSession();
  await page.bringToFront().catch(() => null);
  const capture = page.__orvandelSession.send('Page.captureScreenshot',
    { format: 'png', clip: { ...clip, scale: 1 } });
  const answer = await Promise.race([capture.catch(() => null), sleep(ms).then(() => null)]);
  if (!answer) return null;
  fs.writeFileSync(file, Buffer.from(answer.data, 'base64'));
  return file;
}

// Runs the checker; resolves to { ok, output }.
function check(checker, args) {
  const run = spawnSync(checker, args, { encoding: 'utf8' });
  if (run.error) throw run.error;
  if (run.status !== 0 && run.status !== 1) throw new Error(`${checker} ${args.join(' ')}: ${run.stderr}`);
  return { ok: run.status === 0, output: `${run.stdout}${run.stderr}`.trim() };
}

const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

module.exports = { serve, launch, openPage, screenshot, captureLive, check, sleep, chromiumFlags };
