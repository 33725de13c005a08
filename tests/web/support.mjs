// What the web tests share: a static server for the built page, Debian's chromium through
// playwright-core, the native and the WebAssembly replay harness, and the replay harness's key
// scripts typed into the page.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const pageDir = process.env.QUARVEN_WEB_PAGE || path.join(root, 'build-web/page');
export const nodeReplay =
    process.env.QUARVEN_NODE_REPLAY || path.join(root, 'build-web/app/quarven-replay.js');
export const nativeReplay =
    process.env.QUARVEN_NATIVE_REPLAY || path.join(root, 'build/app/quarven-replay');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves the page's folder on 127.0.0.1 and notes every path asked for.
export async function startServer() {
  const requested = [];
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requested.push(url.pathname);
    const name = url.pathname === '/' ? 'index.html' : path.basename(url.pathname);
    const type = types[path.extname(name)];
    const file = path.join(pageDir, name);
    if (!type || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' });
    response.end(fs.readFileSync(file));
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requested,
    // Stops serving at once, open connections included: the page is then offline.
    async stop() {
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

function chromiumPath() {
  if (process.env.QUARVEN_CHROMIUM) return process.env.QUARVEN_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('no chromium on PATH');
}

// Debian's chromium, headless; its sandbox refuses to start as root.
export async function launchBrowser() {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath: chromiumPath(), args });
}

// A page of a fresh or given context, with its console errors and page errors collected.
export async function openPage(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  page.errors = errors;
  if (url) await loadPage(page, url);
  return page;
}

// Goes to the page and waits until the program shows its first picture and waits for a key.
export async function loadPage(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.quarvenWeb && Module.quarvenWeb.frames > 0);
  await settle(page);
}

// Waits until the program waits for a key with nothing queued and nothing left to draw.
export async function settle(page) {
  await page.waitForFunction(() => {
    const web = window.Module && Module.quarvenWeb;
    return web && web.settled && web.events.length === 0;
  }, null, { polling: 10, timeout: 10000 });
}

const namedKeys = {
  Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
  Home: 'Home', End: 'End', PgUp: 'PageUp', PgDn: 'PageDown',
  Insert: 'Insert', Delete: 'Delete', 'Alt+X': 'Alt+KeyX',
};
for (let n = 1; n <= 12; n++) namedKeys[`F${n}`] = `F${n}`;

// A key script of the replay harness (plain characters and <Name> keys) as playwright keys.
export function scriptKeys(script) {
  const keys = [];
  for (let i = 0; i < script.length; i++) {
    if (script[i] !== '<') {
      keys.push(script[i] === ' ' ? 'Space' : script[i]);
      continue;
    }
    const close = script.indexOf('>', i);
    const name = script.slice(i + 1, close);
    if (!(name in namedKeys)) throw new Error(`no page key for <${name}>`);
    keys.push(namedKeys[name]);
    i = close;
  }
  return keys;
}

// Types the script into the page one key at a time, each when the program waits for it, as
// the replay harness does.
export async function typeScript(page, script) {
  for (const key of scriptKeys(script)) {
    await page.keyboard.press(key);
    await settle(page);
  }
}

// A fresh folder for a native run, holding the given files.
export function workFolder(files = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quarven-web-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  return dir;
}

// Runs the native replay harness in `dir` and gives its final picture as PNG bytes.
export function nativePicture(script, dir) {
  const png = path.join(dir, 'screen.png');
  execFileSync(nativeReplay, ['--keys', script, '--png', png], { cwd: dir });
  return fs.readFileSync(png);
}

// Compares the canvas with a PNG of the replay harness, all but the clock (columns 70..78 of
// row 29) unless `withClock`. Gives the 8 x 16 cells in which some pixel differs, as
// "column,row", and whether the canvas is white at every differing pixel of that cell (as
// where the cursor is drawn).
export async function differingCells(page, png, withClock = false) {
  return page.evaluate(async ([base64, withClock]) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const scratch = new OffscreenCanvas(640, 480).getContext('2d');
    scratch.drawImage(bitmap, 0, 0);
    const expected = scratch.getImageData(0, 0, 640, 480).data;
    const canvas = document.getElementById('screen');
    const actual = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    const cells = new Map();
    for (let y = 0; y < 480; y++) {
      for (let x = 0; x < 640; x++) {
        const column = x >> 3;
        const row = y >> 4;
        if (!withClock && row === 29 && column >= 70 && column <= 78) continue;
        const i = (y * 640 + x) * 4;
        if (expected[i] !== actual[i] || expected[i + 1] !== actual[i + 1] ||
            expected[i + 2] !== actual[i + 2] || actual[i + 3] !== 255) {
          const cell = `${column},${row}`;
          const white = actual[i] === 255 && actual[i + 1] === 255 && actual[i + 2] === 255;
          cells.set(cell, (cells.has(cell) ? cells.get(cell) : true) && white);
        }
      }
    }
    return [...cells].map(([cell, white]) => ({ cell, white }));
  }, [png.toString('base64'), withClock]);
}

// The canvas equals the PNG but for the clock and the blinking cursor: at most one differing
// cell, white on the canvas wherever it differs. Gives a message for a mismatch, else null.
export async function pictureMismatch(page, png, withClock = false) {
  const cells = await differingCells(page, png, withClock);
  if (cells.length === 0) return null;
  if (cells.length === 1 && cells[0].white) return null;
  return `the canvas differs from the replay harness's picture in ${cells.length} cells: ` +
         cells.slice(0, 12).map((c) => c.cell).join(' ');
}
