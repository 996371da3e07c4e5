'use strict';
// A real show, end to end: an evening of two games in a window under Xvfb with --show, a host's
// own prize list and the clock running, each game recorded in a file of its own, which begins
// with the list; three phones (Chromium contexts with
// isMobile and hasTouch) open the printed address and take seats 1 to 3, and keep them from the
// first game to the second without a reload. Each phone types its own name and guesses, the "j"
// presses come from the phones (a wheel's spin from its contestant's), and at every wait the
// window and each phone's canvas show exactly the last frame of the replay of that game's
// recording so far. On the way: a phone that types out of turn changes nothing and is told whose
// turn it is; a phone that reloads gets its seat back and types its next guess; a wrong secret,
// no secret, a foreign origin, a message of 1 MiB, a flood of keys and silent connections beyond
// four are refused, and the game goes on; a phone whose browser keeps no storage keeps its
// seat across two dropped connections; in the second game, of two players, the turn lines call
// the players by name and the third phone is told that it watches; a seat whose phone has been
// gone a minute is taken over by a new phone after its confirmation, the window says so beside
// the code until the next game's title, and the old phone, back, watches. SIGTERM ends the
// evening at the third game's title.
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
// The host's prizes, none of them below 10 (see the guesses) nor with an x in its name (see the
// keys out of turn), as each recording begins with them.
const listFile = 'Name;Preis\nKaffeemaschine;89\nGartenstuhl;39\nFahrrad f\u00fcr Kinder;249\n';
const listScript = '{Prize Kaffeemaschine;89}{Prize Gartenstuhl;39}{Prize Fahrrad f\u00fcr Kinder;249}';
// Each game's players; the second has two, so that the third phone watches it.
const evening = [{ names: ['Anna', 'Bert', 'Cleo'] }, { names: ['Jörg', 'Käthe'] }];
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

// The screenshot's pixel at the centre of the picture's pixel (x, y), the picture drawn into the
// 4:3 rectangle w x h at the window's top left, where a show's window puts it, the join code
// beside it and the address below.
function sampleAt(shot, w, h, x, y) {
  const sy = Math.floor((y + 0.5) * h / height), sx = Math.floor((x + 0.5) * w / width);
  return (sy * shot.width + sx) * 3;
}

// That picture's pixels as RGBA.
function pictureFromWindow(shot, w, h) {
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const from = sampleAt(shot, w, h, x, y), to = 4 * (y * width + x);
      shot.pixels.copy(rgba, to, from, from + 3);
      rgba[to + 3] = 255;
    }
  }
  return rgba;
}

// Whether that picture's colours are the expected RGBA's, as samePicture tells, read only up to
// the first pixel that differs: most places a wait tries differ at once.
function showsAt(shot, w, h, expected) {
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const from = sampleAt(shot, w, h, x, y), to = 4 * (y * width + x);
      for (let channel = 0; channel < 3; ++channel) {
        if (Math.abs(shot.pixels[from + channel] - expected[to + channel]) > 2) return false;
      }
    }
  }
  return true;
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
  const across = (h) => Math.floor((h * 4 + 1) / 3);
  const highest = Math.min(shot.height, Math.floor((shot.width * 3 + 2) / 4));
  for (let h = highest; expected && h > highest / 2; --h) {
    if (showsAt(shot, across(h), h, expected)) return pictureFromWindow(shot, across(h), h);
  }
  return pictureFromWindow(shot, across(highest), highest);
}

// The screenshot's columns right of the widest picture its height allows: the join panel and
// the address's end, never the picture.
function panelPixels(ppm) {
  const shot = readPpm(ppm);
  const left = Math.ceil((shot.height * 4) / 3), rows = [];
  for (let y = 0; y < shot.height; ++y) {
    rows.push(shot.pixels.subarray((y * shot.width + left) * 3, (y + 1) * shot.width * 3));
  }
  return Buffer.concat(rows);
}

// ---- The recording and its replay ----------------------------------------------------------------

// The waits of the replay of the recording as it stands: [{ number, kind }], and their folder;
// none while the game has not begun its recording.
const replayRecording = (recording) => (fs.existsSync(recording)
  ? replayOf(replayPath, outputDir, recording) : { waits: [], frames: null, ended: false });

// Each game's own recording: FILE, then FILE-2, FILE-3, ...
const recordingOf = (base, game) => (game === 1 ? base : `${base}-${game}`);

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

  const baseRecording = path.join(outputDir, 'show.txt');
  const list = path.join(outputDir, 'liste.csv');
  fs.writeFileSync(list, listFile);
  const show = await startShow(gamePath, baseRecording, ['--prizes', list]);
  const { game, env, url } = show;
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    const window = execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--pid',
                                            String(game.pid), '--name', '^WARENWETTE$'], { env })
      .toString().split('\n')[0];
    // 16:9, as a television: the picture at 4:3, the join code beside it.
    execFileSync('xdotool', ['windowmove', '--sync', window, '0', '0'], { env });
    execFileSync('xdotool', ['windowsize', '--sync', window, '1600', '900'], { env });
    const windowShot = () => execFileSync(
      'import', ['-window', window, '-depth', '8', 'ppm:-'], { env, maxBuffer: 1 << 26 });
    const screenshot = (expected) => windowPicture(windowShot(), expected);
    let panelWithoutNotice = null;  // the join panel before a take-over was told

    const phoneOptions = {
      isMobile: true, hasTouch: true, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
    };
    // A phone that opens the address in a tab of its own and is given this seat.
    async function phoneAt(context, seat) {
      const page = await context.newPage();
      const messages = [];
      page.on('pageerror', (error) => messages.push(error.message));
      const phone = { seat, page, cdp: await context.newCDPSession(page), messages };
      await page.goto(url);
      await until(`a phone at seat ${seat}`, async () => (await statusOf(phone) || {}).seat === seat);
      return phone;
    }
    const phones = [];
    for (let seat = 1; seat <= phoneCount; ++seat) {
      phones.push(await phoneAt(await browser.newContext(phoneOptions), seat));
    }

    // Every wait: the window and every phone show the replay's frame for it.
    let compared = 0, recording = null;
    const shown = async (frame) => {
      const expected = readIndexedPng(frame).rgba;
      if (!samePicture(screenshot(expected), expected)) return false;
      for (const phone of phones) {
        if (!(await canvasPixels(phone.page)).equals(expected)) return false;
      }
      return true;
    };
    // The next wait of the game being recorded, or { ended } once its recording replays to the
    // end of the game.
    async function nextWait() {
      let last = null;
      try {
        return await until(`wait ${compared + 1} on the window and the phones`, async () => {
          if (show.exitStatus !== null) throw new Error(`the show ended (${show.exitStatus}): ${show.errors}`);
          last = replayRecording(recording);
          const wait = last.waits[last.waits.length - 1];
          if (last.ended && (!wait || wait.number <= compared)) return { ended: true };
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
          for (const phone of phones) {
            error.message += `\nphone ${phone.seat}: "${await turnLine(phone)}" ` +
              JSON.stringify(await statusOf(phone));
          }
        }
        throw error;
      }
    }

    // A wait for "j": a spin at its contestant's phone, whom the others hear of; else the
    // players' phones take turns.
    let jPresses = 0;
    async function pressJ(names) {
      const state = await until('the key wait on the phones', async () => {
        const now = await statusOf(phones[0]);
        return now && now.input === 'key' ? now : null;
      });
      if (state.player > 0) {
        const name = names[state.player - 1];
        const spinner = phones[state.player - 1], onlooker = phones[state.player % names.length];
        await until(`the spin of ${name} on the turn lines`, async () =>
          (await turnLine(spinner)) === `Sie sind dran, ${name}! Weiter mit j.` &&
          (await turnLine(onlooker)) === `${name} ist dran.`);
        return typeOn(spinner, 'j');
      }
      await typeOn(phones[jPresses++ % names.length], 'j');
    }

    // A browser that keeps no storage for the page (every use of it throws) keeps its seat across
    // two dropped connections; then it gives its seat up, asked first.
    async function storagelessKeepsItsSeat() {
      const context = await browser.newContext(phoneOptions);
      await context.addInitScript(() => {
        Object.defineProperty(window, 'localStorage', {
          get() { throw new DOMException('no storage', 'SecurityError'); },
        });
        const Native = window.WebSocket;
        window.openedSockets = [];
        window.WebSocket = function (...args) {
          const socket = new Native(...args);
          window.openedSockets.push(socket);
          return socket;
        };
        window.WebSocket.OPEN = Native.OPEN;
      });
      const phone = await phoneAt(context, 4);
      for (let drop = 1; drop <= 2; ++drop) {
        await phone.page.evaluate(() => {
          warenwettePhone.status().old = true;
          window.openedSockets[window.openedSockets.length - 1].close();
        });
        await until(`the phone without storage back after drop ${drop}`, async () => {
          const state = await statusOf(phone);
          const sockets = await phone.page.evaluate(() => window.openedSockets.length);
          return !state.old && sockets === drop + 1 && state.seat === 4;
        });
      }
      await until('seat 4 told it watches a game of three', async () =>
        (await turnLine(phone)).startsWith('Sie schauen diesem Spiel zu: es spielen 3.'));
      for (const answer of ['#confirm-no', '#confirm-yes']) {
        await phone.page.click('#seats button[data-seat="0"]');
        await until('the question before watching', () => phone.page.isVisible('#confirm'));
        await phone.page.click(answer);
      }
      await until('the phone without storage watching', async () => (await statusOf(phone)).seat === 0);
      if (phone.messages.length > 0) throw new Error(`the phone without storage: ${phone.messages}`);
      await context.close();
    }

    // A phone that has been gone a minute leaves its seat to a new phone, after the new phone's
    // confirmation; the old one, back, watches.
    async function seatTakenOver() {
      const context = await browser.newContext(phoneOptions);
      const old = await phoneAt(context, 4);
      await old.page.close();
      const goneAt = Date.now();
      const newcomer = await phoneAt(await browser.newContext(phoneOptions), 0);
      await until('seat 4 offered to the new phone', async () =>
        (await statusOf(newcomer)).take.includes(4), 90000);
      if (Date.now() - goneAt < 59000) throw new Error(`seat 4 offered after ${Date.now() - goneAt} ms`);
      await newcomer.page.click('#seats button[data-seat="4"]');
      await until('the question before taking the seat', () => newcomer.page.isVisible('#confirm'));
      panelWithoutNotice = panelPixels(windowShot());
      await newcomer.page.click('#confirm-yes');
      await until('seat 4 taken over', async () => (await statusOf(newcomer)).seat === 4);
      // The shared screen says so beside the picture.
      await until('the take-over told beside the code', () =>
        !panelPixels(windowShot()).equals(panelWithoutNotice), 10000);
      const back = await phoneAt(context, 0);
      for (const phone of [old, newcomer, back]) {
        if (phone.messages.length > 0) throw new Error(`a phone of the take-over: ${phone.messages}`);
      }
      await context.close();
      await newcomer.page.context().close();
    }

    let guesses = 0, outOfTurn = false, reloaded = false, refusals = false, storageless = false;
    for (let number = 1; number <= evening.length; ++number) {
      const { names } = evening[number - 1];
      recording = recordingOf(baseRecording, number);
      compared = 0;
      for (;;) {
        const wait = await nextWait();
        if (wait.ended) break;
        compared = wait.number;
        if (wait.kind === 'key') {
          await pressJ(names);
          continue;
        }
        const input = await until('the line entry on the phones', async () => {
          const state = await statusOf(phones[0]);
          return state && state.input === 'line' ? state : null;
        });
        if (compared === 1 && number === 1) {
          // A paste longer than a burst of keys is paced by the phone and typed whole, none of
          // it taken for a flood; Esc clears it again.
          const pasted = '7'.repeat(150);
          await typeOn(phones[0], pasted);
          await until('the pasted line in the field of phone 1', () => phones[0].page.evaluate(
            (pasted) => document.getElementById('field').value === pasted, pasted));
          await phones[0].page.keyboard.press('Escape');
          await until('the line cleared in the field of phone 1', () =>
            phones[0].page.evaluate(() => document.getElementById('field').value === ''));
        }
        if (compared === 1 && number > 1) {
          // The same tabs, never reloaded, in the same seats.
          for (const phone of phones) {
            if ((await statusOf(phone)).seat !== phone.seat) throw new Error(`phone ${phone.seat} moved`);
            if (!(await phone.page.evaluate(() => window.sameTab))) throw new Error('a phone reloaded');
          }
          await seatTakenOver();
        }
        if (compared === 1) {
          await typeLine(phones[0], String(names.length));
          continue;
        }
        const player = input.player;
        const phone = phones[player - 1];
        const other = phones[player % names.length];
        // The waits after the count are the names, then the guesses.
        const isName = compared <= 1 + names.length;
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
        if (!isName && refusals && !storageless) {
          await storagelessKeepsItsSeat();
          storageless = true;
        }
        if (!isName && !refusals) {
          await strangersRefused(url);
          const huge = await refusedMessage(phone, 'huge');
          const flood = await refusedMessage(phone, 'flood');
          if (huge === 1000 || flood === 1000) throw new Error(`closed normally: ${huge}, ${flood}`);
          await connectionsLimited(url);
          refusals = true;
        }
        if (!isName && number > 1) {
          // The turn lines by name; the phone beyond the players watches.
          const name = names[player - 1];
          await until(`${name}'s turn on the turn lines`, async () =>
            (await turnLine(phone)) === `Sie sind dran, ${name}!` &&
            (await turnLine(other)) === `${name} ist dran.` &&
            (await turnLine(phones[2])) === `Sie schauen diesem Spiel zu: es spielen 2. ${name} ist dran.`);
        }
        if (isName) {
          await typeLine(phone, names[player - 1]);
        } else {
          // Low guesses, below every price: no round is played again for ever.
          await typeLine(phone, String(1 + (guesses++ % 9)));
        }
      }
      for (const phone of phones) await phone.page.evaluate(() => { window.sameTab = true; });
      const played = replayRecording(recording);
      if (!played.ended) throw new Error(`the recording of game ${number} does not replay to its end`);
      if (!fs.readFileSync(recording, 'utf8').startsWith(listScript)) {
        throw new Error(`the recording of game ${number} does not begin with the host's prizes`);
      }
      if (/[xX]/.test(fs.readFileSync(recording, 'utf8'))) {
        throw new Error(`keys out of turn or from a flood were typed in game ${number}`);
      }
    }
    for (const [what, done] of [['out of turn', outOfTurn], ['reload', reloaded],
                                ['refusals', refusals], ['storage', storageless]]) {
      if (!done) throw new Error(`the first game ended before the ${what} check`);
    }

    // The next game's title; the host ends the evening there.
    recording = recordingOf(baseRecording, evening.length + 1);
    compared = 0;
    if ((await nextWait()).ended) throw new Error('the third game ended at once');
    if (!panelWithoutNotice) throw new Error('no seat was taken over');
    await until("the take-over's line gone at the next game's title", () =>
      panelPixels(windowShot()).equals(panelWithoutNotice), 10000);
    game.kill('SIGTERM');
    await until('the show to end', () => show.exitStatus !== null);
    if (show.exitStatus !== 0) throw new Error(`the show ended with ${show.exitStatus}: ${show.errors}`);
    for (const phone of phones) {
      await until(`phone ${phone.seat} at the end`, async () => (await turnLine(phone)) === 'Spielende.');
      if (phone.messages.length > 0) throw new Error(`phone ${phone.seat}: ${phone.messages}`);
    }
    console.log(`ok: an evening of ${evening.length} games with ${phoneCount} phones, every wait ` +
                'equal to the replay of its recording on the window and every phone');
  } finally {
    await browser.close();
    show.stop();
  }
}

main().catch((error) => {
  console.error(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
