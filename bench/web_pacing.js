// Frame pacing of the viewer's page in headless Chromium: runs orvandel.html for WARMUP + SECONDS
// seconds and writes what the page's timers did to OUT (web-pacing.json): per timer tick, when
// it fired and how long its callback (the frame, drawn and submitted, and the re-arming) took.
//
//   node bench/web_pacing.js PAGES_DIR OUT_FILE WARMUP SECONDS   (NODE_PATH: the npm client)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { serve, launch, openPage, sleep } = require('../tests/web/harness');

async function main() {
  const [pages, outFile, warmup, seconds] = process.argv.slice(2);
  const { server, base } = await serve(path.resolve(pages));
  const chrome = await launch(process.env.CHROMIUM || '/usr/bin/chromium');
  try {
    const { page, errors } = await openPage(chrome.browser, `${base}/orvandel.html`, 640, 480);
    await sleep((Number(warmup) + Number(seconds)) * 1000 + 500);
    const record = await page.evaluate(() => JSON.parse(JSON.stringify(window.__orvandel)));
    if (errors.length > 0) throw new Error(`the page logged errors: ${errors.join('; ')}`);
    const ticks = record.timers.filter((t) => t.firedAt !== null)
      .map((t) => ({ firedAt: t.firedAt, drawMs: t.drawMs, frames: t.framesDrawn, delay: t.delay }));
    fs.writeFileSync(outFile, JSON.stringify({ warmup: Number(warmup), seconds: Number(seconds), ticks }));
  } finally {
    await chrome.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
