// The live loop in headless Chromium, driven as a learner drives it: `scripts/view --web
// --watch --port 0 DRAWING.cpp` serves the drawing's page, which reloads itself with each
// saved change, shows a failed build's messages over the last good drawing and recovers; its
// server refuses every path that leads out of the pages' folder.
//
//   WEB_BUILD_DIR  the web build tree the command builds into (a folder of its own)
//   PNG_PROBE      png_probe from the desktop build, which reads the page's colour
//   CHROMIUM       the browser (/usr/bin/chromium by default)
'use strict';

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');
const { launch, screenshot, check, sleep } = require('./harness');

const root = path.resolve(__dirname, '../..');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const pages = path.resolve(process.env.WEB_BUILD_DIR);
const probe = path.resolve(process.env.PNG_PROBE);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'orvandel-live-web-'));
const drawing = path.join(work, 'live_page.cpp');
// The page's pixels, away from the folder that the command watches.
const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'orvandel-live-shots-'));
// The first run builds the library in its own web build tree; later ones the drawing alone.
const FIRST_BUILD_MS = 360000;
const BUILD_MS = 120000;

// A drawing that clears its window to one colour; line 6 is the one a mistake goes on.
function source(red, green, blue, statementEnd = ';') {
  return `#include <orvandel/core/glut.h>
void display()
{
    glClearColor(${red.toFixed(1)}f, ${green.toFixed(1)}f, ${blue.toFixed(1)}f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers()${statementEnd}
}
int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(64, 48);
    glutCreateWindow("live page");
    glutDisplayFunc(display);
    glutMainLoop();
}
`;
}

let view;
let said = '';
let address;
let chrome;
let page;
let loads = 0;

function waitFor(test, ms, what) {
  const deadline = Date.now() + ms;
  return (async () => {
    for (;;) {
      const value = await test();
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`${what} within ${ms} ms; the command said:\n${said}`);
      await sleep(100);
    }
  })();
}

// The pixel at (28, 20), in the middle of the page's canvas, within 2 codes of rgb a channel.
async function centreIs(rgb) {
  const file = await screenshot(page, { x: 28, y: 20, width: 8, height: 8 }, path.join(shots, 'centre.png'));
  return check(probe, [file, '8x8', `all centre 0 0 1 1 ${rgb.join(' ')}`]).ok;
}

async function showsColour(rgb) {
  await waitFor(() => centreIs(rgb), 30000, `the page showing ${rgb}`);
}

// Writes the drawing as editors do: in place, or a temporary file renamed over it.
function save(text, how) {
  if (how === 'rename') {
    const temporary = path.join(work, '.live_page.cpp.swp');
    fs.writeFileSync(temporary, text);
    fs.renameSync(temporary, drawing);
  } else {
    fs.writeFileSync(drawing, text);
  }
}

async function reloadAfter(change) {
  const before = loads;
  change();
  await waitFor(() => loads > before, BUILD_MS, 'the page reloading itself');
}

before(async () => {
  fs.writeFileSync(drawing, source(1, 0, 0));
  view = spawn('bash', [path.join(root, 'scripts/view'), '--web', '--watch', '--port', '0', drawing],
    { env: { ...process.env, WEB_BUILD_DIR: pages }, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  view.stdout.on('data', (data) => { said += data; });
  view.stderr.on('data', (data) => { said += data; });
  address = await waitFor(() => (said.match(/at (http:\/\/127\.0\.0\.1:\d+\/live_page\.html)/) || [])[1],
    FIRST_BUILD_MS, 'the address printed');
  chrome = await launch(chromium);
  page = await chrome.browser.newPage();
  page.on('load', () => { loads += 1; });
  await page.setViewport({ width: 64, height: 48 });
  await page.goto(address, { waitUntil: 'load' });
});

after(async () => {
  if (chrome) await chrome.close();
  if (view && view.exitCode === null) process.kill(-view.pid, 'SIGKILL');
  fs.rmSync(work, { recursive: true, force: true });
  fs.rmSync(shots, { recursive: true, force: true });
});

describe('the live page', () => {
  it('reloads with each saved colour, in place or renamed over', async () => {
    await showsColour([255, 0, 0]);
    await reloadAfter(() => save(source(0, 1, 0), 'in place'));
    await showsColour([0, 255, 0]);
    await reloadAfter(() => save(source(0, 0, 1), 'rename'));
    await showsColour([0, 0, 255]);
  });

  it('shows a failed build over the last good drawing, and recovers', async () => {
    const before = loads;
    save(source(1, 1, 0, ''), 'in place');
    const messages = await waitFor(() => page.$eval('#live-build-error', (panel) => panel.textContent)
      .catch(() => null), BUILD_MS, 'the messages on the page');
    assert.match(messages, /live_page\.cpp:6:\d+: error/);
    assert.equal(loads, before, 'a failed build reloaded the page');
    assert.match(said, /live_page\.cpp:6:\d+: error/);
    await reloadAfter(() => save(source(1, 1, 0), 'in place'));
    await showsColour([255, 255, 0]);
    assert.equal(await page.$('#live-build-error'), null);
  });
});

// A raw GET, as no browser would send it; resolves to the status.
function get(target) {
  const { port } = new URL(address);
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: target, method: 'GET' }, (response) => {
      response.resume();
      resolve(response.statusCode);
    });
    request.on('error', reject);
    request.end();
  });
}

describe('the live server', () => {
  it('serves the folder and refuses every path out of it', async () => {
    assert.equal(await get('/live_page.html'), 200);
    const link = path.join(pages, 'outside-the-pages');
    fs.rmSync(link, { force: true });
    fs.symlinkSync(work, link);
    try {
      assert.equal(await get('/outside-the-pages/live_page.cpp'), 403);
    } finally {
      fs.rmSync(link, { force: true });
    }
    for (const target of ['/../live_page.cpp', '/a/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd',
      '/%2E%2E%2Fetc%2Fpasswd', '/%2Fetc%2Fpasswd', 'http://127.0.0.1/../etc/passwd']) {
      assert.equal(await get(target), 403, target);
    }
  });

  it('ends on SIGINT with nothing left running', async () => {
    process.kill(-view.pid, 'SIGINT');
    const status = await waitFor(() => (view.exitCode !== null ? `${view.exitCode}` : null), 20000,
      'the command ending on SIGINT');
    assert.equal(status, '130');
    assert.throws(() => process.kill(-view.pid, 0), /ESRCH/, 'a process of the command still runs');
    await assert.rejects(get('/live_page.html'));
  });
});
