'use strict';
// A real show, end to end: the game plays in a window under Xvfb with --show, a host's own
// prize list and the clock running, recorded; three phones (Chromium contexts with isMobile and hasTouch) open the
// printed address and take seats 1 to 3. Each phone types its own name and guesses, the "j"
// presses come from the phones, and at every wait the window and each phone's canvas show
// exactly the last frame of the replay of the recording made so far. On the way: a phone that
// types out of turn changes nothing and is told whose turn it is; a phone that reloads gets its
// seat back and types its next guess; a wrong secret, no secret, a foreign origin, a message of
// 1 MiB, a flood of keys and silent connections beyond four are refused, and the game goes on.
//
// usage: node show_e2e.js WARENWETTE WARENWETTE-REPLAY OUTPUT-DIR
// Exit status 77 when a tool is missing (1 when the environment variable CI is set).

const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');

const webTests = path.join(__dirname, '..', 'backends', 'web');
const { readIndexedPng, writeRgbaPng } = require(path.join(webTests, 'png'));
const { playedGame } = require(path.join(webTests, 'played_game'));
const { testArguments, skipOrFailFor, chromiumOrSkip } = require(path.join(webTests, 'test_run'));
const { sleep, until, needTools, startShow, replayRecording: replayOf, frameFile } =
  require('./show_run');

const [gamePath, replayPath, outputDir] = testArguments('show_e2e.js', 'WARENWETTE');
const width = 320, height = 200;
const phoneCount = 3;
const names = ['Anna', 'Bert', 'Cleo'];
// The host's prizes, none of them below 10 (see the guesses) nor with an x in its name (see the
// keys out of turn), as the recording begins with them.
const listFile = 'Name;Preis\nKaffeemaschine;89\nGartenstuhl;39\nFahrrad f\u00fcr Kinder;249\n';
const listScript = '{Prize Kaffeemaschine;89}{Prize Gartenstuhl;39}{Prize Fahrrad f\u00fcr Kinder;249}';
let canvasPixels;  // a phone's canvas as RGBA, as the browser page's tests read it

const skipOrFail = skipOrFailFor('show');

// ---- The shared screen: the game's window and its screenshots ----------------------------------

function readPpm(data) {
  const fields = [];
  let at = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(data[at]))) ++at;
    let end = at;
    while (!/\s/.test(String.fromCharCode(data[end]))) ++end;
    fields.push(data.toString('latin1', at, end));
    at = end;
  }
  return { width: Number(fields[1]), height: Number(fields[2]), pixels: data.subarray(at + 1) };
}

// The pixels' centres as RGBA of the picture drawn into the 4:3 rectangle w x h at the window's
// top left, where a show's window puts it, the join code beside it and the address below.
function pictureFromWindow(shot, w, h) {
  const left = 0, top = 0;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const sy = top + Math.floor((y + 0.5) * h / height);
    for (let x = 0; x < width; ++x) {
      const sx = left + Math.floor((x + 0.5) * w / width);
      const from = (sy * shot.width + sx) * 3, to = 4 * (y * width + x);
      shot.pixels.copy(rgba, to, from, from + 3);
      rgba[to + 3] = 255;
    }
  }
  return rgba;
}

function samePicture(a, b) {
  for (let at = 0; at < a.length; ++at) {
    if (Math.abs(a[at] - b[at]) > 2) return false;
  }
  return true;
}

// The picture in a screenshot of the window: of the heights a 4:3 place at the top left can
// have, one where it shows the expected frame (a frame mostly black may show at several), else
// the window's whole height.
function windowPicture(ppm, expected) {
  const shot = readPpm(ppm);
  const at = (h) => pictureFromWindow(shot, Math.floor((h * 4 + 1) / 3), h);
  const highest = Math.min(shot.height, Math.floor((shot.width * 3 + 2) / 4));
  for (let h = highest; expected && h > highest / 2; --h) {
    const picture = at(h);
    if (samePicture(picture, expected)) return picture;
  }
  return at(highest);
}

// ---- The recording and its replay ----------------------------------------------------------------

// The waits of the replay of the recording as it stands: [{ number, kind }], and their folder.
const replayRecording = (recording) => replayOf(replayPath, outputDir, recording);

// ---- The phones ------------------------------------------------------------------------------------

const statusOf = (phone) => phone.page.evaluate(() => warenwettePhone.status());
const turnLine = (phone) => phone.page.locator('#turn').textContent();

// Types as an on-screen keyboard does: the text into the focused field, Enter as its key.
async function typeOn(phone, text) {
  await phone.page.tap('#picture');
  if (text !== '') await phone.cdp.send('Input.insertText', { text });
}
// In turn, the phone's field holds the game's line before Enter, as the browser page's does.
async function typeLine(phone, text, inTurn = true) {
  await typeOn(phone, text);
  if (inTurn) {
    await until(`the line "${text}" in the field of phone ${phone.seat}`, () =>
      phone.page.evaluate((text) => document.getElementById('field').value === text, text));
  }
  await phone.page.keyboard.press('Enter');
}

// ---- The checks a stranger's requests must fail --------------------------------------------------

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.get(url, { headers }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    });
    request.on('upgrade', (response, socket) => {
      socket.destroy();
      resolve(response.statusCode);
    });
    request.on('error', reject);
  });
}

async function strangersRefused(url) {
  const address = new URL(url);
  const secret = address.pathname.slice(1, -1);
  const wrong = secret.slice(0, -1) + (secret.endsWith('0') ? '1' : '0');
  const refusals = [
    ['no secret', `${address.origin}/`, {}, 404],
    ['a wrong secret', `${address.origin}/${wrong}/`, {}, 404],
    ['a wrong secret for the WebSocket', `${address.origin}/${wrong}/ws`, upgrade(address.origin), 404],
    ['a foreign origin', `${url}ws`, upgrade('http://evil.example'), 404],
  ];
  for (const [what, target, headers, status] of refusals) {
    const got = await get(target, headers);
    if (got !== status) throw new Error(`${what}: status ${got}, not ${status}`);
  }
}

function upgrade(origin) {
  return { Connection: 'Upgrade', Upgrade: 'websocket', Origin: origin,
           'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==' };
}

// A WebSocket of the page's own origin, opened by the phone's page beside its own: what the
// server does with a message of 1 MiB, and with a flood of keys from this phone's seat.
function refusedMessage(phone, kind) {
  return phone.page.evaluate((kind) => new Promise((resolve) => {
    const socket = new WebSocket('ws://' + location.host + location.pathname + 'ws');
    socket.onopen = () => {
      if (kind === 'huge') {
        socket.send('keys ' + '2097272 '.repeat(131072));
      } else {
        socket.send('hello ' + localStorage.getItem('warenwette-seat ' + location.pathname));
        socket.send('keys' + ' 2097272'.repeat(150));  // 150 "x" at once
      }
    };
    socket.onclose = (event) => resolve(event.code);
  }), kind);
}

// Connections that show no secret: four from one address at most, the oldest dropped at once
// for the newer ones, and the phones' places never taken.
async function connectionsLimited(url) {
  const address = new URL(url);
  const sockets = [];
  let closed = 0;
  for (let i = 0; i < 20; ++i) {
    const socket = net.connect(Number(address.port), address.hostname);
    socket.on('close', () => ++closed);
    socket.on('error', () => {});
    sockets.push(socket);
  }
  await until('the oldest silent connections to be closed', () => closed >= 16);
  const open = 20 - closed;  // the newest stay for the time a request may take
  sockets.forEach((socket) => socket.destroy());
  if (open !== 4) throw new Error(`${open} silent connections stayed open, not 4`);
}

// ---- The game ----------------------------------------------------------------------------------------

async function main() {
  const { chromiumPath, chromium } = chromiumOrSkip(skipOrFail);
  needTools(['Xvfb', 'xdotool', 'import'], skipOrFail);
  fs.rmSync(outputDir, { recursive: true, force: true });
  fs.mkdirSync(outputDir, { recursive: true });
  ({ canvasPixels } = playedGame(replayPath, outputDir));

  const recording = path.join(outputDir, 'show.txt');
  const list = path.join(outputDir, 'liste.csv');
  fs.writeFileSync(list, listFile);
  const show = await startShow(gamePath, recording, ['--prizes', list]);
  const { game, env, url } = show;
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    const window = execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--pid',
                                            String(game.pid), '--name', '^WARENWETTE$'], { env })
      .toString().split('\n')[0];
    // 16:9, as a television: the picture in the middle at 4:3.
    execFileSync('xdotool', ['windowmove', '--sync', window, '0', '0'], { env });
    execFileSync('xdotool', ['windowsize', '--sync', window, '1600', '900'], { env });
    const screenshot = (expected) => windowPicture(execFileSync(
      'import', ['-window', window, '-depth', '8', 'ppm:-'], { env, maxBuffer: 1 << 26 }), expected);

    const phones = [];
    for (let seat = 1; seat <= phoneCount; ++seat) {
      const context = await browser.newContext({
        isMobile: true, hasTouch: true, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
      });
      const page = await context.newPage();
      const messages = [];
      page.on('pageerror', (error) => messages.push(error.message));
      const phone = { seat, page, cdp: await context.newCDPSession(page), messages };
      await page.goto(url);
      await until(`phone ${seat} seated`, async () => (await statusOf(phone) || {}).seat === seat);
      phones.push(phone);
    }

    // Every wait: the window and every phone show the replay's frame for it.
    let compared = 0;
    const shown = async (frame) => {
      const expected = readIndexedPng(frame).rgba;
      if (!samePicture(screenshot(expected), expected)) return false;
      for (const phone of phones) {
        if (!(await canvasPixels(phone.page)).equals(expected)) return false;
      }
      return true;
    };
    async function nextWait() {
      let last = null;
      try {
        return await until(`wait ${compared + 1} on the window and the phones`, async () => {
          if (show.exitStatus !== null) return { ended: true };
          last = replayRecording(recording);
          const wait = last.waits[last.waits.length - 1];
          if (!wait || wait.number <= compared) return null;
          return (await shown(frameFile(last.frames, wait.number))) ? wait : null;
        });
      } catch (error) {
        if (last && last.waits.length > 0) {
          const number = last.waits[last.waits.length - 1].number;
          writeRgbaPng(path.join(outputDir, 'window.png'), width, height, screenshot());
          for (const phone of phones) {
            writeRgbaPng(path.join(outputDir, `phone-${phone.seat}.png`), width, height,
                         await canvasPixels(phone.page));
          }
          error.message += ` (the replay's wait ${number}: ${frameFile(last.frames, number)}; ` +
            `the window and the phones saved in ${outputDir})`;
        }
        throw error;
      }
    }

    let guesses = 0, jPresses = 0, outOfTurn = false, reloaded = false, refusals = false;
    for (;;) {
      const wait = await nextWait();
      if (wait.ended) break;
      compared = wait.number;
      if (wait.kind === 'key') {
        const phone = phones[jPresses++ % phones.length];
        await typeOn(phone, 'j');
        continue;
      }
      const input = await until('the line entry on the phones', async () => {
        const state = await statusOf(phones[0]);
        return state && state.input === 'line' ? state : null;
      });
      if (compared === 1) {
        // A paste longer than a burst of keys is paced by the phone and typed whole, none of
        // it taken for a flood; Esc clears it again.
        const pasted = '7'.repeat(150);
        await typeOn(phones[0], pasted);
        await until('the pasted line in the field of phone 1', () => phones[0].page.evaluate(
          (pasted) => document.getElementById('field').value === pasted, pasted));
        await phones[0].page.keyboard.press('Escape');
        await until('the line cleared in the field of phone 1', () =>
          phones[0].page.evaluate(() => document.getElementById('field').value === ''));
        await typeLine(phones[0], String(phoneCount));
        continue;
      }
      const player = input.player;
      const phone = phones[player - 1];
      const other = phones[player % phones.length];
      // The waits after the count are the names, then the guesses.
      const isName = compared <= 1 + phoneCount;
      if (!outOfTurn) {
        // The next phone types first, out of turn: nothing, and it hears whose turn it is.
        await typeLine(other, 'X', false);
        await until('the phone out of turn told so', async () =>
          (await turnLine(other)).includes(`Nicht Ihr Zug. Spieler ${player} ist dran.`));
        outOfTurn = true;
      }
      if (!isName && !reloaded && player === 2) {
        await phone.page.reload();
        await until('the reloaded phone in its seat again', async () =>
          (await statusOf(phone) || {}).seat === 2);
        await until('the reloaded phone showing the picture', async () =>
          (await canvasPixels(phone.page)).equals(await canvasPixels(phones[0].page)));
        reloaded = true;
      }
      if (!isName && !refusals) {
        await strangersRefused(url);
        const huge = await refusedMessage(phone, 'huge');
        const flood = await refusedMessage(phone, 'flood');
        if (huge === 1000 || flood === 1000) throw new Error(`closed normally: ${huge}, ${flood}`);
        await connectionsLimited(url);
        refusals = true;
      }
      if (isName) {
        await typeLine(phone, names[player - 1]);
      } else {
        // Low guesses, below every price: no round is played again for ever.
        await typeLine(phone, String(1 + (guesses++ % 9)));
      }
    }
    await until('the game to end', () => show.exitStatus !== null);
    if (show.exitStatus !== 0) throw new Error(`the game ended with ${show.exitStatus}: ${show.errors}`);
    const last = replayRecording(recording);
    if (!last.ended) throw new Error('the recording does not replay to the end of the game');
    const end = readIndexedPng(path.join(last.frames, 'end.png')).rgba;
    for (const phone of phones) {
      await until(`phone ${phone.seat} at the end`, async () =>
        (await turnLine(phone)) === 'Spielende.' && (await canvasPixels(phone.page)).equals(end));
      if (phone.messages.length > 0) throw new Error(`phone ${phone.seat}: ${phone.messages}`);
    }
    for (const [what, done] of [['out of turn', outOfTurn], ['reload', reloaded], ['refusals', refusals]]) {
      if (!done) throw new Error(`the game ended before the ${what} check`);
    }
    if (!fs.readFileSync(recording, 'utf8').startsWith(listScript)) {
      throw new Error('the recording does not begin with the host\'s prizes');
    }
    if (/[xX]/.test(fs.readFileSync(recording, 'utf8'))) {
      throw new Error('keys out of turn or from a flood were typed');
    }
    console.log(`ok: ${compared} waits of a show with ${phoneCount} phones equal the replay of ` +
                'its recording on the window and every phone');
  } finally {
    await browser.close();
    show.stop();
  }
}

main().catch((error) => {
  console.error(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
