// The page against the desktop: each drawing of bench/drawings/ run as a desktop program on a
// private Xvfb (Mesa llvmpipe) and as a page in headless Chromium (SwiftShader), one after the
// other, each printing its own median frame time (bench/drawings/frame_clock.h). Writes OUT
// (web-speed.json); bench/table.py makes its rows.
//
//   node bench/web_speed.js DESKTOP_DIR PAGES_DIR OUT_FILE   (NODE_PATH: the npm client)
//
// DESKTOP_DIR holds the desktop programs (build-bench/bench/drawings), PAGES_DIR the pages.
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { serve, launch, sleep } = require('../tests/web/harness');

const root = path.resolve(__dirname, '..');
const width = 640;
const height = 480;
// The browser's mesh frames took near half a second before batching: 105 of them, and the
// page's start, fit well within this.
const pageTimeoutMs = 300000;

const drawings = [
  { name: 'lit_mesh', label: 'lit SmoothMesh of 15872 triangles' },
  { name: 'many_ellipses', label: '2000 fillEllipse, 2D ortho' },
];

const reportLine = /^frame-ms ([\d.]+) \(median of (\d+) frames; ([\d.]+) to ([\d.]+)\)$/;

function parse(text, where) {
  for (const line of text.split('\n')) {
    const match = line.trim().match(reportLine);
    if (match) {
      return { median_ms: Number(match[1]), frames: Number(match[2]),
        min_ms: Number(match[3]), max_ms: Number(match[4]) };
    }
  }
  throw new Error(`${where}: no frame-ms line in its output:\n${text}`);
}

function onDesktop(program) {
  const run = spawnSync('bash', [path.join(root, 'scripts/on-xvfb'), program],
    { encoding: 'utf8', timeout: 120000 });
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`${program} ended with status ${run.status}: ${run.stderr}`);
  return parse(run.stdout, program);
}

// Counts, in the page, the frames (a frame starts with its one glClear) and the WebGL draw calls:
// what batching changes.
function countDraws() {
  const counts = { clears: 0, draws: 0 };
  window.__webSpeed = counts;
  const count = (proto, name, key) => {
    const original = proto[name];
    proto[name] = function counted(...args) {
      counts[key] += 1;
      return original.apply(this, args);
    };
  };
  // WebGL 2's context is no kind of WebGL 1's: each has its own prototype.
  for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!context) continue;
    count(context.prototype, 'clear', 'clears');
    count(context.prototype, 'drawArrays', 'draws');
    count(context.prototype, 'drawElements', 'draws');
  }
}

async function asPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  let said = '';
  page.on('console', (message) => {
    said += `${message.text()}\n`;
    if (message.type() === 'error') errors.push(`console.error: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  try {
    await page.setViewport({ width, height });
    await page.evaluateOnNewDocument(countDraws);
    await page.goto(url, { waitUntil: 'load' });
    const deadline = Date.now() + pageTimeoutMs;
    while (!said.split('\n').some((line) => reportLine.test(line.trim()))) {
      if (errors.length > 0) throw new Error(`${url} logged errors: ${errors.join('; ')}`);
      if (Date.now() > deadline) throw new Error(`${url}: no frame-ms line within ${pageTimeoutMs} ms`);
      await sleep(200);
    }
    const { clears, draws } = await page.evaluate(() => window.__webSpeed);
    return { ...parse(said, url), draws_per_frame: draws / clears };
  } finally {
    await page.close();
  }
}

async function main() {
  const [desktopDir, pagesDir, outFile] = process.argv.slice(2);
  const { server, base } = await serve(path.resolve(pagesDir));
  const chrome = await launch(process.env.CHROMIUM || '/usr/bin/chromium');
  const results = [];
  try {
    for (const { name, label } of drawings) {
      console.error(`web speed: ${name} on the desktop, then as a page`);
      const desktop = onDesktop(path.resolve(desktopDir, name));
      const page = await asPage(chrome.browser, `${base}/${name}.html`);
      results.push({ name, label, desktop, page });
    }
  } finally {
    await chrome.close();
    server.close();
  }
  fs.writeFileSync(outFile, `${JSON.stringify({ drawings: results }, null, 1)}\n`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
