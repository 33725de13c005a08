// The numbers of the WebAssembly build against the native build: the replay harness built
// for node with emscripten and the native one type the same random key sessions over every
// line screen, and their screens are compared field by field. long double is 128 bits wide in
// WebAssembly and 80 bits on x86-64, so a shown value may rarely differ in its last digit;
// any other difference is a fault.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { test } from 'node:test';
import { nativeReplay, nodeReplay, workFolder } from './support.mjs';

const run = promisify(execFile);
const sessionCount = Number(process.env.QUARVEN_NUMBER_SESSIONS || 300);

// mulberry32: a small seeded generator, so that every run types the same sessions.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6D2B79F5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const editingKeys = ['<Left>', '<Right>', '<Home>', '<End>', '<Backspace>', '<Delete>',
                     '<Insert>', '<Up>', '<Down>', '<F3>', '<F4>', '.', ' ', '<Enter>'];

// One session: a line screen, then edits of its rows (a number typed over the value from the
// first cell, sometimes with a stray key), metal changes, and now and then another screen.
function session(random) {
  const pick = (list) => list[Math.floor(random() * list.length)];
  let keys = String(1 + Math.floor(random() * 9));
  const edits = 3 + Math.floor(random() * 8);
  for (let e = 0; e < edits; e++) {
    keys += '<Down>'.repeat(Math.floor(random() * 7));
    const digits = 1 + Math.floor(random() * 5);
    let number = '';
    for (let d = 0; d < digits; d++) number += String(Math.floor(random() * 10));
    if (random() < 0.7) {
      const point = Math.floor(random() * (number.length + 1));
      number = `${number.slice(0, point)}.${number.slice(point)}`;
    }
    keys += `<Home>${number}`;
    if (random() < 0.3) keys += pick(editingKeys);
    keys += '<Enter>';
    if (random() < 0.2) keys += pick(['<F3>', '<F4>']);
    if (random() < 0.1) keys += `<Esc>${1 + Math.floor(random() * 9)}`;
  }
  if (keys.startsWith('9') && random() < 0.5) keys += `W${pick(['A', 'B', 'C', 'D'])}`;
  return keys;
}

async function screenText(program, args, dir) {
  const { stdout } = await run(program, args, { cwd: dir, maxBuffer: 1 << 20 });
  return stdout;
}

// The blank-separated fields of a line with the column each starts at.
function fields(line) {
  return [...line.matchAll(/\S+/g)].map((m) => ({ at: m.index, text: m[0] }));
}

// Two renderings of one shown value that differ by one unit in the last digit.
function lastDigitApart(a, b) {
  if (a.length !== b.length || !/^[0-9.]+$/.test(a) || !/^[0-9.]+$/.test(b)) return false;
  const whole = (s) => BigInt(s.replace('.', ''));
  const step = whole(a) - whole(b);
  return (step === 1n || step === -1n) && a.indexOf('.') === b.indexOf('.');
}

test(`${sessionCount} random sessions show the same numbers natively and in WebAssembly`,
     { timeout: 600000 }, async () => {
  const random = generator(18);
  const sessions = Array.from({ length: sessionCount }, () => session(random));
  const differences = [];
  let fieldCount = 0;
  let next = 0;
  async function worker() {
    while (next < sessions.length) {
      const index = next++;
      const keys = sessions[index];
      const nativeDir = workFolder();
      const nodeDir = workFolder();
      const [native, wasm] = await Promise.all([
        screenText(nativeReplay, ['--keys', keys, '--text', '-'], nativeDir),
        screenText(process.execPath, [nodeReplay, '--keys', keys, '--text', '-'], nodeDir),
      ]);
      fs.rmSync(nativeDir, { recursive: true });
      fs.rmSync(nodeDir, { recursive: true });
      const nativeLines = native.split('\n');
      const wasmLines = wasm.split('\n');
      assert.equal(wasmLines.length, nativeLines.length, `session ${index}: ${keys}`);
      for (let row = 0; row < nativeLines.length; row++) {
        const a = fields(nativeLines[row]);
        fieldCount += a.length;
        if (nativeLines[row] === wasmLines[row]) continue;
        const b = fields(wasmLines[row]);
        for (let i = 0; i < Math.max(a.length, b.length); i++) {
          if (a[i] && b[i] && a[i].at === b[i].at && a[i].text === b[i].text) continue;
          differences.push({
            session: index, keys, row,
            native: a[i] ? a[i].text : '', wasm: b[i] ? b[i].text : '',
            kind: a[i] && b[i] && a[i].at === b[i].at && lastDigitApart(a[i].text, b[i].text)
              ? 'last digit' : 'other',
          });
        }
      }
    }
  }
  await Promise.all([worker(), worker()]);
  const lastDigit = differences.filter((d) => d.kind === 'last digit');
  const other = differences.filter((d) => d.kind !== 'last digit');
  console.log(`${sessions.length} sessions, ${fieldCount} fields compared: ` +
              `${lastDigit.length} differ in the last digit, ${other.length} otherwise`);
  for (const d of differences.slice(0, 40)) {
    console.log(`  ${d.kind}: session ${d.session} row ${d.row}: native ${d.native}, ` +
                `WebAssembly ${d.wasm}  (keys ${d.keys})`);
  }
  assert.deepEqual(other, [], 'differences other than a last digit');
  // A last digit may differ where a value lies within a rounding of a shown digit's edge:
  // rare, so a handful of fields at most.
  assert.ok(lastDigit.length <= fieldCount / 10000, `${lastDigit.length} last digits differ`);
});
