// Measures the built page in headless chromium; prints figures, asserts nothing (not part of
// the test command): the size of the page's files, the time from the start of the navigation
// to the first picture, the CPU the tab uses while the program waits for a key with the cursor
// blinking, and whether the page runs when opened from file://.
// Run: node tests/web/measure.mjs (after bash tools/web.sh)
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, openPage, pageDir, startServer } from './support.mjs';

const idleSeconds = Number(process.env.QUARVEN_IDLE_SECONDS || 10);

for (const name of ['index.html', 'quarven.js', 'quarven.wasm']) {
  console.log(`${name}: ${fs.statSync(path.join(pageDir, name)).size} bytes`);
}

const server = await startServer();
const browser = await launchBrowser();

// Time to the first picture, as performance.now() in the page counts it from the start of the
// navigation, over several fresh loads.
const firstFrames = [];
for (let i = 0; i < 7; i++) {
  const context = await browser.newContext();
  const page = await openPage(context, server.url);
  firstFrames.push(await page.evaluate(() => Module.quarvenWeb.firstFrameMs));
  await context.close();
}
firstFrames.sort((a, b) => a - b);
console.log(`first picture after ${firstFrames.map((t) => t.toFixed(0)).join(', ')} ms ` +
            `(median ${firstFrames[3].toFixed(0)} ms)`);

// The tab's CPU while idle: main-thread task time from the DevTools protocol, and the CPU time
// of all of chromium's processes from /proc, over the same span.
function chromiumCpuSeconds() {
  const tick = 100;  // USER_HZ on Linux
  let total = 0;
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmdline.includes('chromium')) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      total += (Number(fields[11]) + Number(fields[12])) / tick;
    } catch {
      // the process ended meanwhile
    }
  }
  return total;
}
{
  const context = await browser.newContext();
  const page = await openPage(context, server.url);
  await page.keyboard.press('1');  // a line screen: its cursor blinks in the Permittivity field
  await page.waitForTimeout(1000);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async (name) =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const task0 = await metric('TaskDuration');
  const cpu0 = chromiumCpuSeconds();
  const waits0 = await page.evaluate(() => Module.quarvenWeb.waits);
  const frames0 = await page.evaluate(() => Module.quarvenWeb.frames);
  const t0 = Date.now();
  await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
  const span = (Date.now() - t0) / 1000;
  const task = (await metric('TaskDuration')) - task0;
  const cpu = chromiumCpuSeconds() - cpu0;
  const waits = (await page.evaluate(() => Module.quarvenWeb.waits)) - waits0;
  const frames = (await page.evaluate(() => Module.quarvenWeb.frames)) - frames0;
  console.log(`idle ${span.toFixed(1)} s: tab main thread busy ${(100 * task / span).toFixed(2)} %, ` +
              `all chromium processes ${(100 * cpu / span).toFixed(2)} % of one core; ` +
              `${(waits / span).toFixed(1)} waits and ${(frames / span).toFixed(1)} canvas updates a second`);
  await context.close();
}

// Opened from file://: chromium refuses to fetch the .wasm there unless started with
// --allow-file-access-from-files.
{
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') errors.push(m.text()); });
  await page.goto(`file://${path.join(pageDir, 'index.html')}`);
  let runs = true;
  try {
    await page.waitForFunction(() => window.Module && Module.quarvenWeb && Module.quarvenWeb.frames > 0,
                               null, { timeout: 5000 });
  } catch {
    runs = false;
  }
  console.log(`from file://: ${runs ? 'runs' : 'does not start'}${errors.length ? ` (${errors[0]})` : ''}`);
  await context.close();
}

await browser.close();
await server.stop();
