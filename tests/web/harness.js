// What the browser tests share: a static server for the pages on 127.0.0.1, headless Chromium
// driven through the DevTools protocol, screenshots of the canvas as PPM files, and the C++
// checker (web_view_check) that judges them.
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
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

// Decodes a non-interlaced 8-bit RGB or RGBA PNG, as Chromium writes them, to RGB bytes.
function decodePng(png) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('ascii', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) {
        throw new Error(`unexpected PNG: depth ${depth}, colour type ${colour}, interlace ${interlace}`);
      }
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x += 1) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (value + predicted) & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i += 1) {
    pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  }
  return { width, height, rgb };
}

// Saves the canvas (at the page's top-left corner) as a PPM file and returns its path.
async function screenshot(page, width, height, file) {
  const png = await page.screenshot({ clip: { x: 0, y: 0, width, height }, type: 'png' });
  const image = decodePng(Buffer.from(png));
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${image.width} ${image.height}\n255\n`), image.rgb]));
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

module.exports = { serve, launch, openPage, screenshot, check, sleep, chromiumFlags, decodePng };
