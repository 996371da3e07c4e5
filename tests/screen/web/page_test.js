'use strict';
// Plays one whole game on the browser page in headless Chromium and compares the canvas exactly
// with the replay's frames for the same keys: the count, the names (one with an umlaut, typed
// with editing keys), the guesses, the "j" at the announcements and the wheel, the finale, and
// the dimmed end with its line for a new game. Also: the page's clock is the local time of day,
// the one beep, the 4:3 layout, fullscreen, the page from file://, and no request leaves it.
//
// usage: node page_test.js PAGE.html WARENWETTE-REPLAY OUTPUT-DIR
// Exit status 77 when Chromium or playwright-core is missing (1 when the environment variable CI
// is set).

const { spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { readIndexedPng, writeRgbaPng } = require('./png');

const skipStatus = 77;
const [pagePath, replayPath, outputDir] = process.argv.slice(2);
if (!outputDir) {
  console.error('usage: node page_test.js PAGE.html WARENWETTE-REPLAY OUTPUT-DIR');
  process.exit(2);
}

function skipOrFail(reason) {
  console.error(`page test: ${reason}`);
  process.exit(process.env.CI ? 1 : skipStatus);
}

function findChromium() {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']
    .concat((process.env.PATH || '').split(':').map((dir) => path.join(dir, 'chromium')));
  return candidates.find((file) => file && fs.existsSync(file));
}

// The clock the page reads: 12:00 local time in Berlin, which the replay gets as 43200.
const timeZone = 'Europe/Berlin';
const fixedTime = new Date('2026-01-15T11:00:00Z');
const replayClock = '43200';

// One entry per frame of the replay: the keys typed while the game shows that frame. A key is a
// character, or a named key of the replay's script ({Name}) with Playwright's name for it.
// Keys marked browserOnly are typed only in the browser: the game must ignore them there.
const named = {
  Enter: 'Enter', Home: 'Home', End: 'End', Right: 'ArrowRight', Ins: 'Insert',
  Backspace: 'Backspace', 'Ctrl+U': 'Control+KeyU',
};
const browserOnly = (key) => ({ browserOnly: key });
const keysOf = (text) => Array.from(text);

// Two players: a wrong count corrected; "Kiwi", and "Jürgen" typed out of order (Ctrl+U, Home,
// insert mode, and a "€" the game lacks and must refuse with a beep).
function registration() {
  return [
    { kind: 'line', keys: ['5', '{Backspace}', '2', '{Enter}'] },
    { kind: 'line', keys: [...keysOf('Kiwi'), '{Enter}'] },
    {
      kind: 'line',
      keys: [...keysOf('Xy'), '{Ctrl+U}', ...keysOf('Jgen'), '{Home}', '{Right}', '{Ins}',
             browserOnly('€'), ...keysOf('ür'), '{End}', '{Enter}'],
    },
  ];
}

function scriptOf(entries) {
  return entries.flatMap((entry) => entry.keys).filter((key) => typeof key === 'string')
    .join('').replace(/\{Enter\}/g, '\n');
}

function replay(entries, framesDir) {
  fs.rmSync(framesDir, { recursive: true, force: true });
  fs.mkdirSync(framesDir, { recursive: true });
  const run = spawnSync(replayPath, ['--clock', replayClock, '--frames', framesDir, '-'],
                        { input: scriptOf(entries), encoding: 'utf8' });
  if (run.error) throw run.error;
  const frames = run.stdout.split('\n').filter(Boolean).map((line) => {
    const [name, kind] = line.split(' ');
    return { name, kind };
  });
  return { status: run.status, frames, stderr: run.stderr };
}

const frameText = (framesDir, name) =>
  fs.readFileSync(path.join(framesDir, `${name}.txt`), 'utf8');

// Plays on with the replay until the game ends: "j" at every key wait, and at the line entries
// the guesses of one pair in turn. Tries pairs until a human qualifies, so that the game goes on
// to the wheel and the finale whatever the prizes are.
function playablePath(framesDir) {
  const keysUsedUp = 3;
  const pairs = [['0', '1e4'], ['1e4', '0'], ['12.5', '1e4'], ['100', '50'], ['1000', '500'],
                 ['5000', '2500'], ['20000', '10000']];
  for (const guesses of pairs) {
    const entries = registration();
    let guessesTyped = 0;
    const guessLine = () => {
      const guess = guesses[guessesTyped++ % guesses.length];
      return { kind: 'line', keys: [...keysOf(guess), '{Enter}'] };
    };
    entries.push(guessLine());
    for (let step = 0; step < 200; ++step) {
      const run = replay(entries, framesDir);
      if (run.status === 0) {
        const texts = run.frames.map((frame) => frameText(framesDir, frame.name));
        if (!texts.some((text) => text.includes('J\u00fcrgen'))) {
          throw new Error('the replay never shows the name J\u00fcrgen');
        }
        if (!texts.some((text) => text.includes('DAS RAD'))) break;
        return { entries, frames: run.frames, guesses };
      }
      if (run.status !== keysUsedUp) throw new Error(`the replay failed: ${run.stderr}`);
      const waiting = run.frames[run.frames.length - 2];
      const firstKeyWait = !entries.some((entry) => entry.kind === 'key');
      if (waiting.kind === 'key') {
        entries.push({ kind: 'key', keys: firstKeyWait ? ['J', 'j'] : ['j'] });
      } else {
        entries.push(guessLine());
      }
    }
  }
  throw new Error('no guesses let a player reach the wheel');
}

// What a German keyboard sends for the characters Playwright's US layout lacks.
const foreignKeys = { 'ü': 'BracketLeft', 'ö': 'Semicolon', 'ä': 'Quote', 'ß': 'Minus', '€': 'KeyE' };

// Presses one key; a character beyond the US layout goes straight to Chromium as a keydown with
// that `key`, as a German or other layout delivers it.
async function press(page, cdp, key) {
  const name = pressName(key);
  if (!Object.prototype.hasOwnProperty.call(foreignKeys, name)) return page.keyboard.press(name);
  const code = foreignKeys[name];
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: name, code, text: name,
                                             unmodifiedText: name });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: name, code });
}

function pressName(key) {
  if (typeof key === 'object') return key.browserOnly;
  const match = /^\{(.+)\}$/.exec(key);
  if (!match) return key;
  if (!named[match[1]]) throw new Error(`no browser key for ${key}`);
  return named[match[1]];
}

// A static server for the one page; every request is recorded.
function servePage(requests) {
  const page = fs.readFileSync(pagePath);
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    if (request.url === '/warenwette.html') {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(page);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let at = 0; at < data.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// Waits until the canvas shows exactly this frame; on a timeout saves both pictures.
async function expectFrame(page, framesDir, name, what) {
  const expected = readIndexedPng(path.join(framesDir, `${name}.png`));
  const deadline = Date.now() + 30000;
  let shown = null;
  while (Date.now() < deadline) {
    shown = await canvasPixels(page);
    if (shown.equals(expected.rgba)) return;
    await new Promise((resume) => setTimeout(resume, 40));
  }
  let differing = 0;
  let first = -1;
  for (let at = 0; at < expected.rgba.length; at += 4) {
    if (shown.readUInt32BE(at) !== expected.rgba.readUInt32BE(at)) {
      if (first < 0) first = at / 4;
      ++differing;
    }
  }
  const saved = path.join(outputDir, `canvas-${name}.png`);
  writeRgbaPng(saved, 320, 200, shown);
  throw new Error(`${what}: the canvas is not frame ${name}: ${differing} pixels differ, the ` +
                  `first at (${first % 320}, ${Math.floor(first / 320)}); canvas saved as ` +
                  `${saved}\nthe frame's text:\n${frameText(framesDir, name)}`);
}

async function main() {
  const chromiumPath = findChromium();
  if (!chromiumPath) skipOrFail('no Chromium found (install chromium or set CHROMIUM)');
  let chromium;
  try {
    ({ chromium } = require('playwright-core'));
  } catch (error) {
    skipOrFail('playwright-core is not installed (npm ci in tests/screen/web)');
  }
  fs.mkdirSync(outputDir, { recursive: true });
  const framesDir = path.join(outputDir, 'frames');
  const { entries, frames, guesses } = playablePath(framesDir);
  console.log(`page test: ${frames.length} frames, guesses ${guesses.join(' and ')}`);

  const requests = [];
  const server = await servePage(requests);
  const pageUrl = `http://127.0.0.1:${server.address().port}/warenwette.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'warenwette-chromium-'));
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    chromiumSandbox: !asRoot,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    timezoneId: timeZone,
    viewport: { width: 1000, height: 600 },
  });
  const browserRequests = [];
  context.on('request', (request) => browserRequests.push(request.url()));
  const failures = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (error) => failures.push(`page error: ${error.message}`));
    const cdp = await context.newCDPSession(page);
    await page.clock.setFixedTime(fixedTime);
    // Counts the beeps: every beep is one oscillator the page starts.
    await page.addInitScript(() => {
      window.beepsHeard = 0;
      const start = OscillatorNode.prototype.start;
      OscillatorNode.prototype.start = function (...times) {
        window.beepsHeard += 1;
        return start.apply(this, times);
      };
    });
    await page.goto(pageUrl);
    if (await page.title() !== 'WARENWETTE') failures.push(`title ${await page.title()}`);

    for (let i = 0; i < entries.length; ++i) {
      await expectFrame(page, framesDir, frames[i].name, `before entry ${i + 1}`);
      for (const key of entries[i].keys) await press(page, cdp, key);
    }
    await expectFrame(page, framesDir, 'end', 'at the end');
    const beeps = await page.evaluate(() => window.beepsHeard);
    if (beeps !== 1) failures.push(`${beeps} beeps, expected 1 for the "\u20ac" the game lacks`);
    await page.locator('#end').waitFor({ state: 'visible', timeout: 5000 });
    const dimmed = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).filter);
    if (!/brightness/.test(dimmed)) failures.push(`the last picture is not dimmed: ${dimmed}`);

    // The layout: 4:3, as large as the page, sharp.
    const layout = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      return { width: box.width, height: box.height, rendering: getComputedStyle(canvas).imageRendering };
    });
    if (layout.width !== 800 || layout.height !== 600 || layout.rendering !== 'pixelated') {
      failures.push(`layout ${JSON.stringify(layout)}, expected 800 x 600, pixelated`);
    }

    // Enter offers the new game: the page starts over at the title.
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
    await expectFrame(page, framesDir, frames[0].name, 'after the new game');

    // Alt+Enter and the button toggle fullscreen; no key scrolled the page.
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY]);
    if (scrolled[0] !== 0 || scrolled[1] !== 0) failures.push(`the page scrolled to ${scrolled}`);

    // The page works from file:// too.
    const filePage = await context.newPage();
    await filePage.clock.setFixedTime(fixedTime);
    await filePage.goto(`file://${path.resolve(pagePath)}`);
    await expectFrame(filePage, framesDir, frames[0].name, 'opened from file://');
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }

  const local = (url) => url === pageUrl || url === `file://${path.resolve(pagePath)}`;
  const leaving = browserRequests.filter((url) => !local(url));
  if (leaving.length > 0) failures.push(`requests left the page: ${leaving.join(' ')}`);
  const served = requests.filter((url) => url !== '/warenwette.html');
  if (served.length > 0) failures.push(`the page asked the server for ${served.join(' ')}`);

  if (failures.length > 0) {
    console.error(`page test failed:\n${failures.join('\n')}`);
    process.exit(1);
  }
  console.log(`page test: passed (${entries.length} entries, ${browserRequests.length} requests)`);
}

main().catch((error) => {
  console.error(`page test failed: ${error.stack || error}`);
  process.exit(1);
});
