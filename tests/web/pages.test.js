// The web pages in headless Chromium: the viewer's page behaves as its window does, and the
// examples' pages draw what the desktop draws.
//
//   WEB_PAGES      folder of orvandel.html, gallery.html, labels_and_images.html, meshes.html,
//                  model_viewer.html, first_drawing.html, layering.html and textures.html (the
//                  web build)
//   WEB_CHECK      the checker, web_view_check, from the desktop build
//   DESKTOP_BUILD  the desktop build, whose examples the pages are compared with
//   WEB_OUT        where screenshots are kept (failing checks name theirs)
//   CHROMIUM       the browser (/usr/bin/chromium by default)
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');
const { serve, launch, openPage, screenshot, check, sleep } = require('./harness');

const pages = path.resolve(process.env.WEB_PAGES);
const checker = path.resolve(process.env.WEB_CHECK);
const desktop = path.resolve(process.env.DESKTOP_BUILD);
const out = path.resolve(process.env.WEB_OUT);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const root = path.resolve(__dirname, '../..');
fs.mkdirSync(out, { recursive: true });
// The viewer's window as the tests' model has it: its size and title.
const viewer = JSON.parse(spawnSync(checker, ['model'], { encoding: 'utf8' }).stdout);

let server;
let base;
let chrome;

before(async () => {
  ({ server, base } = await serve(pages));
  chrome = await launch(chromium);
});

after(async () => {
  if (chrome) await chrome.close();
  if (server) server.close();
});

let shots = 0;
async function shot(page, width, height, name) {
  shots += 1;
  return screenshot(page, { x: 0, y: 0, width, height }, path.join(out, `${String(shots).padStart(2, '0')}-${name}.png`));
}

function assertChecked(args, what) {
  const { ok, output } = check(checker, args);
  assert.ok(ok, `${what} (${args[1]}):\n${output}`);
}

// The canvas is the page's only visible element, at its top-left corner, of the window's size.
async function assertCanvasAlone(page, width, height) {
  const layout = await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    const box = canvas.getBoundingClientRect();
    const others = [...document.body.children].filter((e) => e !== canvas && e.tagName !== 'SCRIPT');
    return {
      box: [box.left, box.top, box.width, box.height], size: [canvas.width, canvas.height],
      others: others.map((e) => e.tagName), scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
    };
  });
  assert.deepEqual(layout.size, [width, height], 'canvas size');
  assert.deepEqual(layout.box, [0, 0, width, height], 'canvas place on the page');
  assert.deepEqual(layout.others, [], 'other elements on the page');
  assert.deepEqual(layout.scroll, [width, height], 'page extent');
}

const record = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.__orvandel)));
// Frames drawn outside the timer's ticks: the first paint, and one for each motion event.
const inputFrames = async (page) => (await record(page)).frames.filter((f) => !f.timer).length;

// Waits until the face has left the view, taking a screenshot every 100 ms.
async function faceGone(page) {
  const deadline = Date.now() + 60000;
  for (;;) {
    const file = await shot(page, viewer.width, viewer.height, 'waiting');
    const { ok, output } = check(checker, ['faceless', file]);
    fs.rmSync(file);
    if (ok) return;
    if (Date.now() > deadline) assert.fail(`the face stayed in view for 60 s: ${output}`);
    await sleep(100);
  }
}

// The reference frame seen after the drags so far, the face out of view.
async function assertView(page, drags, what) {
  await faceGone(page);
  assertChecked(['view', await shot(page, viewer.width, viewer.height, 'view'), ...drags.flat().map(String)], what);
}

describe('the viewer page', () => {
  let page;
  let errors;
  before(async () => {
    ({ page, errors } = await openPage(chrome.browser, `${base}/orvandel.html`, viewer.width, viewer.height));
  });
  after(async () => { await page.close(); });

  it('is titled as the window and holds the 640x480 canvas alone', async () => {
    assert.equal(await page.title(), viewer.title);
    await assertCanvasAlone(page, viewer.width, viewer.height);
  });

  it('shows the face in its colours on the clear colour, the frame where the camera puts it', async () => {
    // The first frames: the face rises from offset 5 to 55 in the first eleven.
    for (let tries = 0; ; tries += 1) {
      const { frames } = await record(page);
      if (frames.length >= 1) break;
      assert.ok(tries < 100, 'no frame drawn within 5 s');
      await sleep(50);
    }
    assertChecked(['first', await shot(page, viewer.width, viewer.height, 'first')], 'first frames');
  });

  it('moves the face towards -x for good once it has turned', async () => {
    // By now the face has turned (after eleven frames); it moves 5 units a frame.
    const offsets = [];
    for (let i = 0; i < 3; i += 1) {
      const { ok, output } = check(checker, ['offset', await shot(page, viewer.width, viewer.height, 'drift')]);
      assert.ok(ok, output);
      offsets.push({ at: Date.now(), offset: Number(output) });
      await sleep(150);
    }
    for (let i = 1; i < offsets.length; i += 1) {
      assert.ok(offsets[i].offset < offsets[i - 1].offset - 4,
        `the face did not move towards -x: offsets ${offsets.map((o) => o.offset.toFixed(1)).join(', ')}`);
    }
  });

  it('draws one frame a timer tick, re-armed 20 ms after the frame, and asks for no redisplay', async () => {
    await sleep(1000);
    const { timers, animationFrames, frames } = await record(page);
    const fired = timers.filter((t) => t.firedAt !== null);
    assert.ok(fired.length >= 10, `only ${fired.length} timer ticks in a second`);
    assert.equal(timers[0].delay, 1, 'the first timer');
    assert.deepEqual([...new Set(timers.slice(1).map((t) => t.delay))], [20], 'the delays of the re-armed timers');
    assert.deepEqual([...new Set(fired.map((t) => t.framesDrawn))], [1], 'frames drawn a tick');
    // Each timer is armed at the end of its tick, after its frame.
    for (let i = 1; i < fired.length; i += 1) {
      assert.ok(timers[i].armedAt >= fired[i - 1].firedAt, `timer ${i} armed before the tick before it`);
    }
    // The only animation frame is the one the toolkit asks for at start, to paint the window.
    assert.equal(animationFrames, 1, 'animation frames requested');
    assert.equal(frames.filter((f) => !f.timer).length, 1, 'frames outside the timer');
  });

  it('turns the view by 0.003 rad a pixel while the left button drags, and keeps it after the release', async () => {
    await assertView(page, [], 'before any drag');
    await page.mouse.move(200, 300);
    await page.mouse.down({ button: 'left' });
    const pressed = await inputFrames(page);
    await page.mouse.move(300, 300);
    assert.equal(await inputFrames(page), pressed + 1, 'frames drawn for one motion event');
    assertChecked(['view', await shot(page, viewer.width, viewer.height, 'held'), '100', '0'], 'button held at the end of the drag');
    await page.mouse.up({ button: 'left' });
    await sleep(300);
    await assertView(page, [[100, 0]], 'after the release');

    // The next drag starts from the committed view.
    await page.mouse.move(500, 100);
    await page.mouse.down({ button: 'left' });
    await page.mouse.move(420, 190);
    await page.mouse.up({ button: 'left' });
    await sleep(300);
    await assertView(page, [[100, 0], [-80, 90]], 'after a second drag');
  });

  it('changes nothing for clicks, other buttons and keys', async () => {
    const committed = [[100, 0], [-80, 90]];
    const framesBefore = await inputFrames(page);
    await page.mouse.move(100, 400);
    for (const button of ['left', 'left', 'middle', 'right']) {
      await page.mouse.down({ button });
      await page.mouse.up({ button });
    }
    await page.mouse.wheel({ deltaY: 100 });
    await page.mouse.click(520, 60);
    for (const key of ['a', 'Z', 'Space', 'Enter', 'Escape', 'ArrowLeft', 'ArrowUp', 'F1', 'Delete']) {
      await page.keyboard.press(key);
    }
    await sleep(300);
    assert.equal(await inputFrames(page), framesBefore, 'frames drawn for clicks and keys');
    await assertView(page, committed, 'after the clicks and keys');
    const { animationFrames } = await record(page);
    assert.equal(animationFrames, 1, 'input asked for a redisplay');
  });

  it('latches the keys the desktop latches, one at a time', async () => {
    const take = () => page.evaluate(() => Module._viewerTakeLastKey());
    await take();
    assert.equal(await take(), -1, 'the latch straight after a take');
    const press = async (key, modifier) => {
      if (modifier) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      if (modifier) await page.keyboard.up(modifier);
    };
    // [key, modifier, code latched or -1]
    const keys = [
      ['KeyA', null, 97], ['KeyA', 'Shift', 65], ['Digit1', 'Shift', 33], ['KeyA', 'Control', 1],
      ['Space', null, 32], ['Enter', null, 13], ['Tab', null, 9], ['Escape', null, 27],
      ['Backspace', null, 8], ['Delete', null, 127],
      ['ArrowLeft', null, -1], ['F1', null, -1], ['Shift', null, -1],
    ];
    for (const [key, modifier, code] of keys) {
      await press(key, modifier);
      assert.equal(await take(), code, `${modifier ? `${modifier}+` : ''}${key}`);
    }
    await press('KeyX');
    await press('KeyY');
    assert.equal(await take(), 121, 'two keys between takes: the later one');
    assert.equal(await take(), -1, 'and the latch is empty after it');
  });

  it('holds an angle at 0.45 pi beyond the limit until the pointer is back within it', async () => {
    const committed = [[100, 0], [-80, 90]];
    await page.mouse.move(10, 250);
    await page.mouse.down({ button: 'left' });
    await page.mouse.move(630, 250);
    await assertView(page, [...committed, [620, 0]], 'dragged beyond the limit');
    await page.mouse.move(600, 250);
    await assertView(page, [...committed, [590, 0]], 'back, but still beyond the limit');
    await page.mouse.move(200, 250);
    await assertView(page, [...committed, [190, 0]], 'back within the limit');
    await page.mouse.up({ button: 'left' });
    await sleep(300);
    await assertView(page, [...committed, [190, 0]], 'after the release');
  });

  it('logs no error', () => { assert.deepEqual(errors, []); });
});

describe('the viewer page, dragged with another button', () => {
  let page;
  let errors;
  before(async () => {
    ({ page, errors } = await openPage(chrome.browser, `${base}/orvandel.html`, viewer.width, viewer.height));
  });
  after(async () => { await page.close(); });

  it('turns the view until the next left press, measured from the centre before any press', async () => {
    await assertView(page, [], 'at start');
    // No left press yet: the press point is the centre pixel (320, 239).
    await page.mouse.move(400, 200);
    await page.mouse.down({ button: 'right' });
    await page.mouse.move(450, 230);
    await page.mouse.up({ button: 'right' });
    await sleep(300);
    await assertView(page, [[130, -9]], 'after a right-button drag');
    // The first frame after a left press brings the committed view back; the release then
    // commits that. (A release before that frame would commit the turned view.)
    await page.mouse.move(100, 100);
    await page.mouse.down({ button: 'left' });
    await assertView(page, [], 'left button held');
    await page.mouse.up({ button: 'left' });
    await sleep(300);
    await assertView(page, [], 'after the left release');
    assert.deepEqual(errors, []);
  });
});

// A desktop example's first frame, taken on a private Xvfb as a PNG file.
// cwd: the folder it runs in (the one whose assets/ the page preloads).
function desktopShot(program, name, args = [], cwd = undefined) {
  const file = path.join(out, `desktop-${name}.png`);
  const run = spawnSync('bash', [path.join(root, 'scripts/screenshot'), file, program, ...args],
    { encoding: 'utf8', cwd, env: { ORVANDEL_RECORDER_DIR: path.join(desktop, 'record'), ...process.env } });
  assert.equal(run.status, 0, `desktop screenshot of ${name}: ${run.stderr}`);
  return file;
}

// A page beside its program's desktop window: the canvas alone at the window's size, the title,
// no error logged, and the two pictures judged by the checker's `check` (extra: its further
// arguments).
async function assertPageAsWindow({ name, title, width, height, program, args = [], cwd, wait = 1000, check, extra = [] }) {
  const { page, errors } = await openPage(chrome.browser, `${base}/${name}.html`, width, height);
  await sleep(wait);
  if (title) assert.equal(await page.title(), title);
  await assertCanvasAlone(page, width, height);
  const web = await shot(page, width, height, name);
  assertChecked([check, web, desktopShot(program, name, args, cwd), ...extra], name);
  assert.deepEqual(errors, []);
  await page.close();
}

// Placed in the screen: freeglut puts a window that asks for no place at (-1, -1).
const atTheCorner = ['-geometry', '+0+0'];

describe('the gallery page', () => {
  it('draws every tile and its label as the desktop does', async () => {
    const program = path.join(desktop, 'examples/gallery');
    const tiles = spawnSync(program, ['--list'], { encoding: 'utf8' }).stdout.trim().split('\n').length;
    await assertPageAsWindow({
      name: 'gallery', title: 'Gallery', width: 880, height: 600, program, check: 'gallery', extra: [String(tiles)],
    });
  });
});

describe('the labels and images page', () => {
  it('draws its TrueType and bitmap labels where the desktop does, and its picture pixel for pixel', async () => {
    // Run from the project's folder, where the program finds its picture, as the page does.
    await assertPageAsWindow({
      name: 'labels_and_images', title: 'Labels and images', width: 640, height: 480, wait: 500,
      program: path.join(desktop, 'examples/labels_and_images'), check: 'labels', cwd: root,
    });
  });
});

describe('the meshes page', () => {
  it('lights face normals beside vertex normals in the desktop colours and intensities', async () => {
    await assertPageAsWindow({
      name: 'meshes', width: 480, height: 480, program: path.join(desktop, 'examples/meshes'), check: 'meshes',
    });
  });
});

describe('the model viewer page', () => {
  it('lights its built-in teapot as the desktop lights the same file', async () => {
    await assertPageAsWindow({
      name: 'model_viewer', title: 'Model viewer', width: 640, height: 320,
      program: path.join(desktop, 'examples/model_viewer'), args: [path.join(root, 'examples/models/teapot.obj')],
      check: 'lit',
    });
  });
});

describe("a one-file drawing's page", () => {
  it('draws what the drawing draws in its desktop window', async () => {
    await assertPageAsWindow({
      name: 'first_drawing', title: 'my drawing', width: 400, height: 400, wait: 500,
      program: path.join(desktop, 'examples/first_drawing'), args: atTheCorner, check: 'same',
    });
  });
});

describe('the textures page', () => {
  it('draws textures made in code, tinted, replaced, clamped and blended, one from a preloaded file, and a label, as on the desktop', async () => {
    await assertPageAsWindow({
      name: 'textures', title: 'textures', width: 400, height: 400, wait: 500,
      program: path.join(desktop, 'tests/web/textures'), args: atTheCorner, check: 'same',
      cwd: path.join(root, 'tests/web/drawings'),
    });
  });
});

describe('the layering page', () => {
  it('draws in the order given across fills, outlines, points and text, with wide lines and large points as on the desktop', async () => {
    await assertPageAsWindow({
      name: 'layering', title: 'layering', width: 400, height: 400, wait: 500,
      program: path.join(desktop, 'tests/web/layering'), args: atTheCorner, check: 'same',
    });
  });
});
