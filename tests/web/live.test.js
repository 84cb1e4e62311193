// The live loop in headless Chromium, driven as a learner drives it: `scripts/view --web
// --watch --port 0 DRAWING.cpp` serves the drawing's page, which reloads itself with each
// saved change and ends on the newest of a burst, shows a failed build's messages over the last
// good drawing and recovers; a second drawing's page at once follows its own drawing, from a
// first build that fails; a drawing's page has its assets/ folder and the default font; the
// server refuses every path that leads out of the pages' folder.
//
//   WEB_BUILD_DIR  the web build tree the command builds against (its drawings/ gets theirs)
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
const { launch, captureLive, check, sleep } = require('./harness');

const root = path.resolve(__dirname, '../..');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const pages = path.resolve(process.env.WEB_BUILD_DIR);
const probe = path.resolve(process.env.PNG_PROBE);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'orvandel-live-web-'));
const drawing = path.join(work, 'live_page.cpp');
// The page's pixels, away from the folder that the command watches.
const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'orvandel-live-shots-'));
// The first run builds the library in the web build tree if it is not; later ones the drawing
// alone.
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

// `scripts/view --web --watch` on one drawing, its output kept; address() resolves to its page's
// address once it is printed.
function startView(file) {
  const run = { said: '' };
  run.process = spawn('bash', [path.join(root, 'scripts/view'), '--web', '--watch', '--port', '0', file],
    { env: { ...process.env, WEB_BUILD_DIR: pages }, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  run.process.stdout.on('data', (data) => { run.said += data; });
  run.process.stderr.on('data', (data) => { run.said += data; });
  const name = path.basename(file, '.cpp');
  run.address = () => waitFor(() => (run.said.match(new RegExp(`at (http://127\\.0\\.0\\.1:\\d+/${name}\\.html)`)) || [])[1],
    FIRST_BUILD_MS, 'the address printed', run);
  return run;
}

function stopView(run) {
  if (run && run.process.exitCode === null) process.kill(-run.process.pid, 'SIGKILL');
}

// A tab on a live page; loads counts its loads, console what it printed.
async function openPage(address) {
  const tab = { loads: 0, console: [] };
  tab.page = await chrome.browser.newPage();
  tab.page.on('load', () => { tab.loads += 1; });
  tab.page.on('console', (message) => { tab.console.push(message.text()); });
  await tab.page.setViewport({ width: 64, height: 48 });
  await tab.page.goto(address, { waitUntil: 'load' });
  return tab;
}

let view;
let address;
let chrome;
let tab;

function waitFor(test, ms, what, run = view) {
  const deadline = Date.now() + ms;
  return (async () => {
    for (;;) {
      const value = await test();
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`${what} within ${ms} ms; the command said:\n${run ? run.said : ''}`);
      await sleep(100);
    }
  })();
}

// The pixel at (28, 20), in the middle of the page's canvas, within 2 codes of rgb a channel;
// a capture cut off by a reload is taken again.
async function centreIs(rgb, on = tab) {
  const file = await waitFor(() => captureLive(on.page, { x: 28, y: 20, width: 8, height: 8 },
    path.join(shots, 'centre.png')), 20000, 'a picture of the page');
  return check(probe, [file, '8x8', `all centre 0 0 1 1 ${rgb.join(' ')}`]).ok;
}

async function showsColour(rgb, on = tab, run = view) {
  await waitFor(() => centreIs(rgb, on), 30000, `the page showing ${rgb}`, run);
}

// Writes a drawing as editors do: in place, or a temporary file renamed over it.
function save(text, how, file = drawing) {
  if (how === 'rename') {
    const temporary = path.join(path.dirname(file), `.${path.basename(file)}.swp`);
    fs.writeFileSync(temporary, text);
    fs.renameSync(temporary, file);
  } else {
    fs.writeFileSync(file, text);
  }
}

async function reloadAfter(change, on = tab) {
  const before = on.loads;
  change();
  await waitFor(() => on.loads > before, BUILD_MS, 'the page reloading itself');
}

function errorPanel(on) {
  return on.page.$eval('#live-build-error', (panel) => panel.textContent).catch(() => null);
}

// What a failed build's messages are on the page and in the terminal: the compiler's, with the
// file and line, and no build command (em++ ends its own failure with clang's whole one).
function assertCompilerMessages(text, file, line) {
  assert.match(text, new RegExp(`${file.replace('.', '\\.')}:${line}:\\d+: error`));
  assert.doesNotMatch(text, /em\+\+|clang|-include |-std=/);
}

before(async () => {
  fs.writeFileSync(drawing, source(1, 0, 0));
  view = startView(drawing);
  address = await view.address();
  chrome = await launch(chromium);
  tab = await openPage(address);
});

after(async () => {
  if (chrome) await chrome.close();
  stopView(view);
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
    // The emulation's own start-up notices are none of the user's.
    assert.deepEqual(tab.console.filter((text) => /emscripten GL/.test(text)), []);
  });

  it('ends on the newest of back-to-back saves', async () => {
    // Saves closer together than a build: each lands while the last is built or the page
    // reloads from it; the page settles on the last and stays there.
    const colours = [[1, 0, 1], [0, 1, 1], [1, 1, 1], [0, 0, 0], [1, 0, 0]];
    for (const [i, rgb] of colours.entries()) {
      save(source(...rgb), i % 2 ? 'rename' : 'in place');
      await sleep(300 + 400 * (i % 3));
    }
    await waitFor(() => centreIs([255, 0, 0]), BUILD_MS, 'the page showing the last save');
    // Longer than a build: an older save's build, or its files under the newest page, would
    // show by now.
    await sleep(4000);
    await showsColour([255, 0, 0]);
    assert.equal(await tab.page.$('#live-build-error'), null);
  });

  it('shows a failed build over the last good drawing, and recovers', async () => {
    const before = tab.loads;
    save(source(1, 1, 0, ''), 'in place');
    const messages = await waitFor(() => errorPanel(tab), BUILD_MS, 'the messages on the page');
    assertCompilerMessages(messages, 'live_page.cpp', 6);
    assert.equal(tab.loads, before, 'a failed build reloaded the page');
    assertCompilerMessages(view.said.slice(view.said.lastIndexOf('changed; building again')), 'live_page.cpp', 6);
    await reloadAfter(() => save(source(1, 1, 0), 'in place'));
    await showsColour([255, 255, 0]);
    assert.equal(await tab.page.$('#live-build-error'), null);
  });
});

describe('two live pages at once', () => {
  // A second drawing under a second command, whose first build fails: its page shows the
  // messages and reloads itself once the drawing builds; each page follows its own drawing.
  const other = path.join(work, 'other_page.cpp');
  let second;
  let otherTab;

  before(async () => {
    fs.writeFileSync(other, source(0, 0, 1, ''));
    second = startView(other);
    otherTab = await openPage(await second.address());
  });

  after(() => stopView(second));

  it('gives a drawing whose first build fails its page, which shows the drawing once fixed', async () => {
    const messages = await waitFor(() => errorPanel(otherTab), BUILD_MS, 'the messages on the new page', second);
    assertCompilerMessages(messages, 'other_page.cpp', 6);
    await reloadAfter(() => save(source(0, 0, 1), 'in place', other), otherTab);
    await showsColour([0, 0, 255], otherTab, second);
    assert.equal(await otherTab.page.$('#live-build-error'), null);
  });

  it('follows each drawing in its own page', async () => {
    await reloadAfter(() => save(source(0, 1, 0), 'in place'));
    await showsColour([0, 255, 0]);
    assert.ok(await centreIs([0, 0, 255], otherTab), 'the other page changed with the first drawing');
    await reloadAfter(() => save(source(1, 0, 1), 'rename', other), otherTab);
    await showsColour([255, 0, 255], otherTab, second);
    assert.ok(await centreIs([0, 255, 0]), 'the first page changed with the other drawing');
  });
});

describe('a live page of a drawing with files of its own', () => {
  // In a folder whose name has a space and an @ (both mean something to em++'s preload), a
  // drawing that opens its colour in assets/ and loads the default font: green when it has
  // both, red when it lacks either.
  const folder = path.join(work, 'my drawings@home');
  const own = path.join(folder, 'asset_page.cpp');
  let third;
  let ownTab;

  before(async () => {
    fs.mkdirSync(path.join(folder, 'assets'), { recursive: true });
    fs.writeFileSync(path.join(folder, 'assets', 'colour.txt'), '0 1 0\n');
    fs.writeFileSync(own, `#include <orvandel/core/glut.h>
#include <orvandel/text/text.h>
#include <cstdio>
float red = 1, green = 0, blue = 0;
void display()
{
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}
int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    Font font;
    std::FILE* file = std::fopen("assets/colour.txt", "r");
    float r, g, b;
    if (file && std::fscanf(file, "%f %f %f", &r, &g, &b) == 3 && loadDefaultFont(12, font).ok) {
        red = r; green = g; blue = b;
    }
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(64, 48);
    glutCreateWindow("asset page");
    glutDisplayFunc(display);
    glutMainLoop();
}
`);
    third = startView(own);
    ownTab = await openPage(await third.address());
  });

  after(() => stopView(third));

  it('has its assets/ and the default font preloaded', async () => {
    await showsColour([0, 255, 0], ownTab, third);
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
    const folder = view.said.match(/serving (\S+) at http/)[1];  // the drawing's own
    const link = path.join(folder, 'outside-the-pages');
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
    process.kill(-view.process.pid, 'SIGINT');
    const status = await waitFor(() => (view.process.exitCode !== null ? `${view.process.exitCode}` : null), 20000,
      'the command ending on SIGINT');
    assert.equal(status, '130');
    assert.throws(() => process.kill(-view.process.pid, 0), /ESRCH/, 'a process of the command still runs');
    await assert.rejects(get('/live_page.html'));
  });
});
