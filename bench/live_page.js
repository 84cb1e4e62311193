// The live loop's speed in the browser: the time from a save to the reloaded page showing the
// change, under `scripts/view --web --watch` in headless Chromium, against the Emscripten build
// of the same change alone (cmake --build of the drawing's page, as the loop runs it).
//
//   node live_page.js OUT.json [SAVES]   with WEB_BUILD_DIR, PNG_PROBE, CHROMIUM and NODE_PATH set
//
// png_probe (from a desktop build with the tests) reads the page's colour.
//
// Writes {"saves": [seconds...], "builds": [seconds...]}; bench/table.py makes its rows.
'use strict';

const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launch, screenshot, check, sleep } = require('../tests/web/harness');

const root = path.resolve(__dirname, '..');
const pages = path.resolve(process.env.WEB_BUILD_DIR);
const probe = path.resolve(process.env.PNG_PROBE);
let last = null;
let said = '';
const colours = [[1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 0], [0, 1, 1], [1, 0, 1]];

function source(rgb) {
  return `#include <orvandel/core/glut.h>
void display()
{
    glClearColor(${rgb.map((c) => c.toFixed(1) + 'f').join(', ')}, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}
int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(64, 48);
    glutCreateWindow("live bench");
    glutDisplayFunc(display);
    glutMainLoop();
}
`;
}

async function until(test, ms, what) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`no ${what} within ${ms} ms (last seen ${last})`);
    await sleep(20);
  }
}

async function main() {
  const out = process.argv[2];
  const saves = Number(process.argv[3] || 5);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'orvandel-live-bench-'));
  const drawing = path.join(work, 'live_bench_page.cpp');
  // The page's pixels, away from the folder that the command watches.
  const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'orvandel-live-bench-shots-'));
  fs.writeFileSync(drawing, source([0, 0, 0]));
  const view = spawn('bash', [path.join(root, 'scripts/view'), '--web', '--watch', '--port', '0', drawing],
    { env: process.env, stdio: ['ignore', 'pipe', 'inherit'], detached: true });
  said = '';
  view.stdout.on('data', (data) => { said += data; });
  const chrome = await launch(process.env.CHROMIUM || '/usr/bin/chromium');
  const times = [];
  try {
    const address = await until(() => (said.match(/at (http:\S+\.html)/) || [])[1], 400000, 'address');
    const page = await chrome.browser.newPage();
    await page.setViewport({ width: 64, height: 48 });
    await page.goto(address, { waitUntil: 'load' });
    // The pixel at (30, 22) within 2 codes of the colour a channel.
    const shows = async (rgb) => {
      const file = await screenshot(page, { x: 30, y: 22, width: 4, height: 4 }, path.join(shots, 'centre.png'))
        .catch(() => null);
      if (!file) return false;
      const { ok, output } = check(probe, [file, '4x4', `all centre 0 0 1 1 ${rgb.map((c) => 255 * c).join(' ')}`]);
      last = output;
      return ok;
    };
    for (let i = 0; i < saves; i += 1) {
      const rgb = colours[i % colours.length];
      const start = Date.now();
      fs.writeFileSync(drawing, source(rgb));
      await until(() => shows(rgb), 120000, 'new colour');
      times.push((Date.now() - start) / 1000);
      console.error(`save ${i + 1}: ${times[times.length - 1].toFixed(2)} s`);
    }
  } finally {
    await chrome.close();
    process.kill(-view.pid, 'SIGINT');
    await new Promise((resolve) => { view.on('exit', resolve); });
  }
  // The same change built alone, as the loop builds it.
  const builds = [];
  for (let i = 0; i < 3; i += 1) {
    fs.writeFileSync(drawing, source(colours[i]));
    const start = Date.now();
    const run = spawnSync('cmake', ['--build', pages, '--target', 'drawing_page'], { stdio: 'ignore' });
    if (run.status !== 0) throw new Error('the page did not build by hand');
    builds.push((Date.now() - start) / 1000);
  }
  fs.rmSync(work, { recursive: true, force: true });
  fs.rmSync(shots, { recursive: true, force: true });
  fs.writeFileSync(out, JSON.stringify({ saves: times, builds }));
}

main().catch((error) => { console.error(error); console.error(said); process.exit(1); });
