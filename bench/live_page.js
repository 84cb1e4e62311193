// The live loop's speed in the browser: the time from a save to the reloaded page showing the
// change, under `scripts/view --web --watch` in headless Chromium, against the bare em++ compile
// and link of the same file (the one command the loop runs, with the same flags, into a folder
// of its own), each save after one bare build, side by side.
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
const { launch, captureLive, check, sleep } = require('../tests/web/harness');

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

// The loop's em++ command for the drawing, as scripts/run/web.py makes it, writing into out.
function bareCommand(drawing, out) {
  const script = `import json, sys
from pathlib import Path
sys.path.insert(0, ${JSON.stringify(path.join(root, 'scripts'))})
from run import web
page = web.DrawingPage(Path(${JSON.stringify(root)}), Path(${JSON.stringify(pages)}), Path(sys.argv[1]), "bench")
recipe = web.read_recipe(page.folder, page.source)
command = page.command(recipe, Path(sys.argv[2]), Path(sys.argv[2], 'bare.d'))
print(json.dumps({"command": command, "cwd": str(recipe.directory)}))`;
  const run = spawnSync('python3', ['-c', script, drawing, out], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`no em++ command for the drawing: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

async function main() {
  const out = process.argv[2];
  const saves = Number(process.argv[3] || 20);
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
  const builds = [];
  const bareOut = fs.mkdtempSync(path.join(os.tmpdir(), 'orvandel-live-bench-bare-'));
  try {
    const address = await until(() => (said.match(/at (http:\S+\.html)/) || [])[1], 400000, 'address');
    const page = await chrome.browser.newPage();
    await page.setViewport({ width: 64, height: 48 });
    let loads = 0;
    page.on('load', () => { loads += 1; });
    await page.goto(address, { waitUntil: 'load' });
    // The pixel at (30, 22) within 2 codes of the colour a channel.
    const shows = async (rgb) => {
      const file = await captureLive(page, { x: 30, y: 22, width: 4, height: 4 }, path.join(shots, 'centre.png'));
      if (!file) return false;
      const { ok, output } = check(probe, [file, '4x4', `all centre 0 0 1 1 ${rgb.map((c) => 255 * c).join(' ')}`]);
      last = output;
      return ok;
    };
    const bare = bareCommand(drawing, bareOut);
    for (let i = 0; i < saves; i += 1) {
      const rgb = colours[i % colours.length];
      // The same file built alone first, by the loop's own command, while the loop is idle.
      const started = Date.now();
      const run = spawnSync(bare.command[0], bare.command.slice(1), { cwd: bare.cwd, stdio: 'ignore' });
      if (run.status !== 0) throw new Error('the page did not build by hand');
      builds.push((Date.now() - started) / 1000);
      const start = Date.now();
      const before = loads;
      fs.writeFileSync(drawing, source(rgb));
      // The pictures only once the page has reloaded, so that taking and probing them does not
      // compete with the build, which the build by hand does not have to share the cores with.
      await until(() => loads > before, 120000, 'reload');
      await until(() => shows(rgb), 120000, 'new colour');
      times.push((Date.now() - start) / 1000);
      console.error(`save ${i + 1}: ${times[times.length - 1].toFixed(2)} s (by hand ${builds[builds.length - 1].toFixed(2)} s)`);
    }
  } finally {
    await chrome.close();
    process.kill(-view.pid, 'SIGINT');
    await new Promise((resolve) => { view.on('exit', resolve); });
  }
  fs.rmSync(work, { recursive: true, force: true });
  fs.rmSync(shots, { recursive: true, force: true });
  fs.rmSync(bareOut, { recursive: true, force: true });
  fs.writeFileSync(out, JSON.stringify({ saves: times, builds }));
}

main().catch((error) => { console.error(error); console.error(said); process.exit(1); });
