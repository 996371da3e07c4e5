'use strict';
// One whole game as the page tests play it: the keys of each wait, the replay's frames for them,
// and the canvas compared with a frame. Shared by the browser tests and the show's.

const { spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { readIndexedPng, writeRgbaPng } = require('./png');

// The clock the page reads: 12:00 local time in Berlin, which the replay gets as 43200.
const timeZone = 'Europe/Berlin';
const fixedTime = new Date('2026-01-15T11:00:00Z');
const replayClock = '43200';

// One entry per frame of the replay: the keys typed while the game shows that frame. A key is a
// character, or a named key of the replay's script ({Name}).
// Keys marked browserOnly are typed only in the browser: the game must ignore them there.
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

// A key of an entry is a string (a character or {Name}), browserOnly, or text that a test types
// its own way ({ text }, { compose }, { paste }, { type }).
const scriptText = (key) =>
  (typeof key === 'string' ? key : key.text || key.compose || key.paste || key.type || '');

// Chromium's program: CHROMIUM, else Debian's, else one on the PATH; undefined when there is none.
function findChromium() {
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']
    .concat((process.env.PATH || '').split(':').map((dir) => path.join(dir, 'chromium')));
  return candidates.find((file) => file && fs.existsSync(file));
}

// The game for one replay and one folder of output: call with the replay's path and the folder.
function playedGame(replayPath, outputDir) {
  function scriptOf(entries) {
    return entries.flatMap((entry) => entry.keys).map(scriptText).join('')
      .replace(/\{Enter\}/g, '\n');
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
  function playablePath(framesDir, registered = registration, name = 'J\u00fcrgen') {
    const keysUsedUp = 3;
    const pairs = [['0', '1e4'], ['1e4', '0'], ['12.5', '1e4'], ['100', '50'], ['1000', '500'],
                   ['5000', '2500'], ['20000', '10000']];
    for (const guesses of pairs) {
      const entries = registered();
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
          if (!texts.some((text) => text.includes(name))) {
            throw new Error(`the replay never shows the name ${name}`);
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

  // A static server for the one page; every request is recorded.
  function servePage(pagePath, requests) {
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
      // Read from a copy: reading the page's own canvas again and again makes Chromium warn.
      const canvas = document.getElementById('screen');
      const copy = new OffscreenCanvas(canvas.width, canvas.height)
        .getContext('2d', { willReadFrequently: true });
      copy.drawImage(canvas, 0, 0);
      const data = copy.getImageData(0, 0, canvas.width, canvas.height).data;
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
    const deadline = Date.now() + 60000;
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

  return { replay, frameText, playablePath, servePage, canvasPixels, expectFrame };
}

// Keeps every text the live region is given, one entry each time it is written. It listens from
// the start: the game may speak its first wait before the document has finished loading.
// Passed to the page as an init script, so it uses nothing from this module.
function listenToLiveRegion() {
  window.heard = [];
  new MutationObserver((records) => {
    const added = records.filter((record) => record.target.id === 'spoken')
      .flatMap((record) => Array.from(record.addedNodes));
    if (added.length > 0) window.heard.push(added.map((node) => node.textContent).join('\n'));
  }).observe(document, { childList: true, subtree: true });
}

module.exports = {
  timeZone, fixedTime, browserOnly, keysOf, findChromium, playedGame, listenToLiveRegion,
};
