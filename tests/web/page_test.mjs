// The web page in Debian's chromium: its canvas against the native replay harness's picture
// for the same keys, the files across reloads, the buttons, the keys kept from the browser,
// the end and the start again, and a page that works once its server is gone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test as nodeTest } from 'node:test';
import {
  launchBrowser, loadPage, nativePicture, openPage, pictureMismatch, settle, startServer,
  typeScript, workFolder,
} from './support.mjs';

let server;
let browser;

// A page whose program stops yielding to the browser stops answering too: each test fails
// after a minute instead of hanging.
const test = (name, body) => nodeTest(name, { timeout: 60000 }, body);

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Opens the page in a fresh context (its own IndexedDB), runs `body` and checks that nothing
// was written to the page's console as an error.
async function withPage(body, { initScript } = {}) {
  const context = await browser.newContext({ acceptDownloads: true });
  if (initScript) await context.addInitScript(initScript);
  try {
    const page = await openPage(context, server.url);
    await body(page);
    assert.deepEqual(page.errors, [], 'errors on the page console');
  } finally {
    await context.close();
  }
}

async function expectPicture(page, script, dir = workFolder(), withClock = false) {
  const mismatch = await pictureMismatch(page, nativePicture(script, dir), withClock);
  assert.equal(mismatch, null, `keys ${JSON.stringify(script)}`);
}

// An edit on every line screen (five characters typed over the five of the value shown, so
// that each one is accepted), the waveguide menu, and the help viewer.
const scripts = [
  '',
  '1<Down><Down><Down>75.00<Enter>',
  '2<Down><Down><Down>75.00<Enter>',
  '3<Down><Down><Down>75.00<Enter>',
  '4<Down><Down><Down>200.0<Enter>',
  '5<Down><Down><Down>120.0<Enter>',
  '6<Down><Down><Down>100.0<Enter>',
  '7<Down><Down><Down>75.00<Enter><F3>',
  '8<Down><Down><Down>75.00<Enter><Up>',
  '9<Down>12000<Enter>',
  '9W',
  '9WC',
  '<F1>',
  '<F1><PgDn><PgDn><Down>',
  '1<F1><Esc><Insert><Right>',
  '1<Down>9<Enter>',
];

test('the canvas shows what the replay harness draws for the same keys', async () => {
  await withPage(async (page) => {
    for (const script of scripts) {
      if (script !== '') {
        await page.reload();
        await loadPage(page, server.url);
        await typeScript(page, script);
      }
      await expectPicture(page, script);
    }
  });
});

test('only the page, quarven.js and quarven.wasm are fetched, and the page works offline',
     async () => {
  const offline = await startServer();
  const context = await browser.newContext();
  try {
    const page = await openPage(context, offline.url);
    const origins = new Set();
    page.on('request', (request) => origins.add(new URL(request.url()).origin));
    await offline.stop();
    assert.deepEqual([...new Set(offline.requested)].sort(), ['/', '/quarven.js', '/quarven.wasm']);
    const script = '2<Down><Down><Down>75.00<Enter><F1>';
    await typeScript(page, script);
    await expectPicture(page, script);
    assert.deepEqual([...origins].filter((o) => o !== 'data:' && o !== 'null'), []);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('F5 saves in the browser, a reload loads it, and Download gives the same file',
     async () => {
  await withPage(async (page) => {
    const dir = workFolder();
    const edit = '1<Down><Down><Down>75.00<Enter><F5>';
    await page.evaluate(() => { window.quarvenMarker = 'still here'; });
    let navigations = 0;
    page.on('framenavigated', () => navigations++);
    await typeScript(page, edit);
    // F5 is the program's: no reload happened, and the status line says the file was written.
    assert.equal(navigations, 0);
    assert.equal(await page.evaluate(() => window.quarvenMarker), 'still here');
    await expectPicture(page, edit, dir);
    const nativeFile = fs.readFileSync(path.join(dir, 'QUARVEN.CFG'));

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-cfg'),
    ]);
    assert.equal(download.suggestedFilename(), 'QUARVEN.CFG');
    assert.deepEqual(fs.readFileSync(await download.path()), nativeFile);

    await page.reload();
    await loadPage(page, server.url);
    const loaded = workFolder({ 'QUARVEN.CFG': nativeFile });
    await expectPicture(page, '', loaded);
    await typeScript(page, '1');
    await expectPicture(page, '1', loaded);
  });
});

test('Open QUARVEN.CFG... with a damaged file loads at F7 what the reader accepts',
     async () => {
  // A saved file with lines the reader refuses or reads in part: garbage, a number beyond the
  // float range, a value outside its input's range, a lone line feed, and the end cut off.
  const dir = workFolder();
  nativePicture('1<Down><Down><Down>75.00<Enter>2<Down>0.01<Enter><Esc><F5>', dir);
  const lines = fs.readFileSync(path.join(dir, 'QUARVEN.CFG'), 'latin1').split('\r\n');
  lines[0] = 'garbage!!';
  lines[1] = '1e99';
  lines[2] = '-5';
  lines[3] = lines[3] + '\n7';
  const damaged = Buffer.from(lines.slice(0, 40).join('\r\n'), 'latin1');

  await withPage(async (page) => {
    await page.setInputFiles('#open-file', {
      name: 'QUARVEN.CFG', mimeType: 'application/octet-stream', buffer: damaged,
    });
    await page.waitForFunction(() => !document.getElementById('download-cfg').disabled);
    await page.focus('#screen');
    const keys = '<F7>1<Down><Down><Down><Down>';
    await typeScript(page, keys);
    await expectPicture(page, keys, workFolder({ 'QUARVEN.CFG': damaged }));
  });
});

test('a write the browser refuses to store shows Disc error and leaves no file', async () => {
  // The browser refuses every write to IndexedDB, or gives no IndexedDB at all; the native
  // harness meets a QUARVEN.CFG it cannot replace (a folder of that name), which it reports
  // the same way.
  const refusals = [
    () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
    () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('IndexedDB is not allowed here.', 'SecurityError');
      };
    },
  ];
  for (const refuse of refusals) {
    await withPage(async (page) => {
      const keys = '3<F5>';
      await typeScript(page, keys);
      const dir = workFolder();
      fs.mkdirSync(path.join(dir, 'QUARVEN.CFG'));
      await expectPicture(page, keys, dir);
      assert.equal(await page.evaluate(() => document.getElementById('download-cfg').disabled),
                   true);
    }, { initScript: refuse });
  }
});

test('the picture is the largest whole multiple that fits, centred', async () => {
  const layouts = [
    { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, cssWidth: 640 },
    { viewport: { width: 1500, height: 1100 }, deviceScaleFactor: 1, cssWidth: 1280 },
    { viewport: { width: 2000, height: 1000 }, deviceScaleFactor: 1, cssWidth: 640 },
    // Whole multiples of device pixels: 2 x 640 device pixels are 640 CSS pixels here.
    { viewport: { width: 800, height: 700 }, deviceScaleFactor: 2, cssWidth: 640 },
  ];
  for (const { viewport, deviceScaleFactor, cssWidth } of layouts) {
    const context = await browser.newContext({ viewport, deviceScaleFactor });
    try {
      const page = await openPage(context, server.url);
      const box = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { left: r.left, width: r.width, height: r.height,
                 rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
      });
      assert.equal(box.width, cssWidth, JSON.stringify(viewport));
      assert.equal(box.height, cssWidth * 3 / 4);
      assert.equal(box.left, (viewport.width - cssWidth) / 2);
      assert.equal(box.rendering, 'pixelated');
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  }
});

// Below 640 x 480 the picture is scaled down, its aspect kept, and stays whole within the
// window: at 500 x 400 it once began at x = -70, y = -63. The buttons below keep their place
// in the window too.
test('in a window smaller than the picture it is scaled down to fit', async () => {
  for (const viewport of [{ width: 500, height: 400 }, { width: 320, height: 240 }]) {
    const context = await browser.newContext({ viewport, deviceScaleFactor: 1 });
    try {
      const page = await openPage(context, server.url);
      const { screen, controls } = await page.evaluate(() => {
        const box = (id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                   width: r.width, height: r.height };
        };
        return { screen: box('screen'), controls: box('controls') };
      });
      const what = JSON.stringify({ viewport, screen, controls });
      assert.ok(screen.left >= 0 && screen.top >= 0, what);
      assert.ok(screen.right <= viewport.width && screen.bottom <= viewport.height, what);
      assert.ok(controls.bottom <= viewport.height && controls.left >= 0, what);
      assert.ok(Math.abs(screen.width * 3 - screen.height * 4) < 1, what);
      // It fills the room beside the buttons: the full width, or the height left above them.
      const free = viewport.height - controls.height - 16;
      assert.ok(Math.abs(screen.width - Math.min(viewport.width, free * 4 / 3)) < 1, what);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  }
});

// The Lithuanian layout types capitals with Shift on the top row (Shift+2 is Č); the page takes
// the key's place from the event's code and types its digit, as the window does: 2 opens the
// square coaxial line and 3, 4 go over its permittivity.
test('Shift with a top-row key types its digit on layouts that put the digits there', async () => {
  await withPage(async (page) => {
    for (const [code, key] of [['Digit2', '\u010C'], ['Digit3', '\u0118'], ['Digit4', '\u0116']]) {
      await page.evaluate(([code, key]) => {
        const canvas = document.getElementById('screen');
        for (const type of ['keydown', 'keyup']) {
          canvas.dispatchEvent(new KeyboardEvent(type, {
            code, key, shiftKey: true, bubbles: true, cancelable: true,
          }));
        }
      }, [code, key]);
      await settle(page);
    }
    await expectPicture(page, '234');
  });
});

test('S in the help viewer offers Download QUARVEN.DOC with the native file', async () => {
  await withPage(async (page) => {
    assert.equal(await page.isHidden('#download-doc'), true);
    const dir = workFolder();
    await typeScript(page, '<F1>S');
    await expectPicture(page, '<F1>S', dir);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-doc'),
    ]);
    assert.deepEqual(fs.readFileSync(await download.path()),
                     fs.readFileSync(path.join(dir, 'QUARVEN.DOC')));
  });
});

test('a held right Shift is told from the left one', async () => {
  // On the front page a held right Shift queues a key that does nothing, so the file status
  // shown since the start goes; a held left Shift is no key at all.
  await withPage(async (page) => {
    await page.keyboard.down('ShiftLeft');
    await page.waitForTimeout(200);
    await settle(page);
    await expectPicture(page, '');
    await page.keyboard.up('ShiftLeft');
    await page.keyboard.down('ShiftRight');
    await page.waitForTimeout(200);
    await page.keyboard.up('ShiftRight');
    await settle(page);
    await expectPicture(page, '<RShift>');
  });
});

test("a refused entry beeps through WebAudio at the window's pitch, once a key was pressed",
     async () => {
  // A stand-in for WebAudio that notes what the page asks of it.
  const recordAudio = () => {
    window.audioLog = [];
    window.AudioContext = class {
      constructor() {
        audioLog.push(['context']);
        this.currentTime = 0;
        this.destination = {};
      }
      createOscillator() {
        return {
          frequency: { setValueAtTime: (hz) => audioLog.push(['frequency', hz]) },
          connect() {},
          start() { audioLog.push(['start']); },
        };
      }
      createGain() {
        return {
          gain: { value: 0, setValueAtTime: (level) => audioLog.push(['level', level]) },
          connect() {},
        };
      }
    };
  };
  await withPage(async (page) => {
    assert.deepEqual(await page.evaluate(() => audioLog), []);
    // Permittivity 0 lies below its limit of 1: the entry is refused with the error beep.
    await typeScript(page, '10<Enter>');
    const log = await page.evaluate(() => audioLog);
    assert.deepEqual(log.slice(0, 2), [['context'], ['start']]);
    const beepHz = 1193182 / 1440;  // the PC timer's clock divided by 1440
    assert.deepEqual(log.slice(2).map(([what, value]) => [what, Number(value.toFixed(3))]), [
      ['frequency', Number(beepHz.toFixed(3))],
      ['level', Number((4000 / 32767).toFixed(3))],
      ['level', 0],
    ]);
  }, { initScript: recordAudio });
});

test('Alt+X ends the program, the page says so, and Start again starts it afresh',
     async () => {
  await withPage(async (page) => {
    await typeScript(page, '1');
    await page.keyboard.press('Alt+KeyX');
    await page.waitForSelector('#ended', { state: 'visible' });
    assert.match(await page.textContent('#ended'), /ended/);
    const frames = await page.evaluate(() => Module.quarvenWeb.frames);
    await page.click('#restart');
    await page.waitForFunction((shown) => Module.quarvenWeb.frames > shown, frames);
    await settle(page);
    assert.equal(await page.isHidden('#ended'), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await expectPicture(page, '');
  });
});

test('the clock shows the local time of the browser', async () => {
  // 06:30 UTC is noon in Kolkata (UTC+5:30), the time at which the replay harness starts.
  const context = await browser.newContext({ timezoneId: 'Asia/Kolkata' });
  try {
    const page = await context.newPage();
    await page.clock.setFixedTime(Date.UTC(2026, 0, 5, 6, 30, 0));
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await loadPage(page, server.url);
    await expectPicture(page, '', workFolder(), true);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a click gives the canvas the keys back, and a waiting program sleeps', async () => {
  await withPage(async (page) => {
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await page.keyboard.press('Tab');  // the program's key: the focus stays
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await page.evaluate(() => document.getElementById('open-cfg').focus());
    await page.click('#screen');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    // Waiting for a key, the program wakes for the cursor's blink (six phases a second) and
    // the pictures it shows, not in a loop: a spinning wait would wake thousands of times.
    const start = await page.evaluate(() => [Module.quarvenWeb.waits, performance.now()]);
    await page.waitForTimeout(2000);
    const end = await page.evaluate(() => [Module.quarvenWeb.waits, performance.now()]);
    const perSecond = (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
    assert.ok(perSecond < 40, `${perSecond.toFixed(1)} waits a second`);
  });
});
