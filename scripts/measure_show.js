#!/usr/bin/env node
'use strict';
// Measures a show over loopback: the game in a terminal (a pseudo-terminal of script(1), 80 x 25,
// the shared screen), phones in headless Chromium (isMobile, hasTouch).
//  - A key typed on a phone (from the moment it is typed) to the new picture: on the shared
//    screen (the terminal's bytes for it arrive) and on that phone (the changed cells arrive),
//    median and worst of 100 keys.
//  - The bytes that reach that phone for one typed character (WebSocket frames included).
//  - The game's CPU over 10 s at a wait with 4 phones connected and idle, in the terminal and in
//    a window under a private Xvfb.
//  - The game's memory (VmRSS, VmHWM) with 16 connections (counted as the server's established
//    sockets), against the same wait without a show.
//
// usage: scripts/measure_show.js [BUILD]    BUILD defaults to build
// Needs chromium, script(1) and tests/backends/web's playwright-core (installed there with npm ci
// when it is missing, as the tests do). Prints its findings; judges nothing.

const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.dirname(__dirname);
const build = path.resolve(process.argv[2] || path.join(root, 'build'));
const game = path.join(build, 'app', 'warenwette');
const web = path.join(root, 'tests', 'backends', 'web');
if (!fs.existsSync(path.join(web, 'node_modules', 'playwright-core'))) {
  execFileSync('npm', ['ci', '--ignore-scripts', '--no-audit', '--no-fund'], {
    cwd: web, stdio: 'inherit',
    env: { ...process.env, PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD: '1', PUPPETEER_SKIP_DOWNLOAD: '1' },
  });
}
const { chromium } = require(path.join(web, 'node_modules', 'playwright-core'));
const hertz = 100;  // USER_HZ on Linux
const sleep = (ms) => new Promise((resume) => setTimeout(resume, ms));

// The game in an 80 x 25 pseudo-terminal; its output as it arrives, with the time.
function startGame(show) {
  const command = `stty cols 80 rows 25; exec ${game} --terminal --terminal-graphics text` +
    (show ? ' --show --show-address 127.0.0.1 --show-port 0' : '');
  const child = spawn('script', ['-qfec', command, '/dev/null'],
                      { env: { ...process.env, TERM: 'xterm-256color', LANG: 'C.UTF-8' } });
  const running = { child, output: '', arrivals: [] };
  child.stdout.on('data', (data) => {
    running.output += data.toString('latin1');
    running.arrivals.push({ at: performance.now(), bytes: data.length });
  });
  return running;
}

async function until(what, test) {
  const deadline = Date.now() + 60000;
  while (!(await test())) {
    if (Date.now() > deadline) throw new Error(`waited a minute for ${what}`);
    await sleep(20);
  }
}

// The game's own process: script's child.
function gamePid(running) {
  const children = fs.readFileSync(`/proc/${running.child.pid}/task/${running.child.pid}/children`, 'utf8')
    .trim().split(/\s+/).filter(Boolean);
  return Number(children[0]);
}

function cpuTicks(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(')').pop().trim().split(/\s+/);
  return Number(fields[11]) + Number(fields[12]);
}

// The show's connections that are open: the game's TCP sockets on its port, established.
function openConnections(port) {
  const lines = ['tcp', 'tcp6'].flatMap((table) =>
    fs.readFileSync(`/proc/net/${table}`, 'utf8').trim().split('\n').slice(1));
  return lines.filter((line) => {
    const [, local, , state] = line.trim().split(/\s+/);
    return parseInt(local.split(':').pop(), 16) === port && state === '01';
  }).length;
}

function memory(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const value = (name) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)[1]);
  return { rss: value('VmRSS'), peak: value('VmHWM') };
}

// Records in the page when each message arrives and how long it is, and when keys go out.
function instrument() {
  // On the clock of the measuring script too: both count from the same epoch.
  window.measured = { sent: [], arrived: [], origin: performance.timeOrigin, connections: 0 };
  const send = WebSocket.prototype.send;
  WebSocket.prototype.send = function (data) {
    if (typeof data === 'string' && data.startsWith('keys')) window.measured.sent.push(performance.now());
    return send.call(this, data);
  };
  const listen = (socket) => socket.addEventListener('message', (event) => {
    const length = typeof event.data === 'string' ? new TextEncoder().encode(event.data).length
                                                   : event.data.byteLength;
    window.measured.arrived.push({ at: performance.now(), length, binary: typeof event.data !== 'string' });
  });
  const Original = WebSocket;
  window.WebSocket = function (...args) {
    const socket = new Original(...args);
    window.measured.connections += 1;
    listen(socket);
    return socket;
  };
  window.WebSocket.prototype = Original.prototype;
  Object.assign(window.WebSocket, { OPEN: 1, CLOSED: 3, CONNECTING: 0, CLOSING: 2 });
}

const frameBytes = (length) => length + (length < 126 ? 2 : length < 65536 ? 4 : 10);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function phone(browser, url) {
  const context = await browser.newContext({ isMobile: true, hasTouch: true,
                                             viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  await page.addInitScript(instrument);
  await page.goto(url);
  await until('a seat', async () => (await page.evaluate(() => warenwettePhone.status())) !== null);
  return { context, page, cdp: await context.newCDPSession(page) };
}

// The number of messages the phone has had, once no more have come for half a second.
async function settled(page) {
  let count = -1;
  for (;;) {
    const now = await page.evaluate(() => window.measured.arrived.length);
    if (now === count) return now;
    count = now;
    await sleep(500);
  }
}

// Types one key on the phone: the times from the moment it is typed to the terminal's bytes for
// it, to the picture on the phone and to the key's message leaving the phone, and the bytes the
// phone then gets. A phone that connected again meanwhile got the whole picture anew, which is
// no key's cost: that ends the measurement.
async function typeOne(phone, running, text) {
  const arrivalsBefore = running.arrivals.length;
  const seen = await phone.page.evaluate(() => window.measured.arrived.length);
  const connections = await phone.page.evaluate(() => window.measured.connections);
  const start = performance.now();
  await phone.cdp.send('Input.insertText', { text });
  await until('the picture on the phone', async () =>
    (await phone.page.evaluate((seen) => window.measured.arrived.slice(seen).some((m) => m.binary), seen)));
  await until('the terminal', () => running.arrivals.length > arrivalsBefore);
  const count = await settled(phone.page);
  const { sent, arrived, origin, connections: connectionsAfter } =
    await phone.page.evaluate(() => window.measured);
  if (connectionsAfter !== connections) {
    throw new Error(`the phone connected again while the key "${text}" was measured`);
  }
  const messages = arrived.slice(seen, count);
  const onOurClock = (at) => at + origin - performance.timeOrigin - start;
  return {
    screen: running.arrivals[arrivalsBefore].at - start,
    phone: onOurClock(arrived.slice(seen).find((m) => m.binary).at),
    send: onOurClock(sent[sent.length - 1]),
    bytes: messages.reduce((sum, m) => sum + frameBytes(m.length), 0),
  };
}

// The game in a window under a private Xvfb: its CPU over 10 s at the count prompt with four
// phones connected and idle.
async function windowCpu(browser) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let number = '';
  xvfb.stdio[3].on('data', (data) => { number += data; });
  await until('Xvfb', () => number.includes('\n'));
  const child = spawn(game, ['--window', '--show', '--show-address', '127.0.0.1', '--show-port', '0'], {
    env: { ...process.env, DISPLAY: ':' + number.trim(), SDL_AUDIODRIVER: 'dummy' },
  });
  let output = '';
  child.stdout.on('data', (data) => { output += data; });
  try {
    await until('the join address', () => output.includes('\n'));
    const url = output.split('\n')[0];
    const phones = [];
    for (let i = 0; i < 4; ++i) phones.push(await phone(browser, url));
    await sleep(2000);
    const before = cpuTicks(child.pid);
    await sleep(10000);
    await Promise.all(phones.map((one) => one.context.close()));
    return (cpuTicks(child.pid) - before) / hertz / 10 * 100;
  } finally {
    child.kill();
    xvfb.kill();
  }
}

async function main() {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
  const windowCpuUsed = await windowCpu(browser);
  const running = startGame(true);
  await until('the join address', () => /http:\/\/\S+\//.test(running.output));
  const url = /http:\/\/\S+\//.exec(running.output)[0];
  const port = Number(new URL(url).port);
  const pid = gamePid(running);
  const phones = [];
  for (let i = 0; i < 4; ++i) phones.push(await phone(browser, url));
  await until('the count prompt', () => running.output.includes('ANZAHL'));
  await sleep(1000);

  // CPU at the count prompt with four idle phones.
  const before = cpuTicks(pid);
  await sleep(10000);
  const cpu = (cpuTicks(pid) - before) / hertz / 10 * 100;

  // 100 keys from phone 1 into the count prompt's line (its line keeps them all).
  const first = phones[0];
  await first.page.tap('#picture');
  const typed = [];
  for (let key = 0; key < 100; ++key) typed.push(await typeOne(first, running, String(key % 10)));
  // The line filled to its 255th character: a key costs what it changed of the line, however
  // long. The paste is typed whole (its keys paced by the phone) before the key is measured.
  await first.cdp.send('Input.insertText', { text: '7'.repeat(154) });
  await until('the pasted line in the field', () => first.page.evaluate(() =>
    document.getElementById('field').value.length === 254));
  await settled(first.page);
  const longest = await typeOne(first, running, '8');

  // 16 connections: the four phones and twelve more pages' sockets.
  const extra = [];
  for (let i = 0; i < 12; ++i) {
    const page = await phones[i % 4].context.newPage();
    await page.goto(url);
    extra.push(page);
  }
  await sleep(2000);
  const connections = openConnections(port);
  const withShow = memory(pid);
  running.child.kill();
  await browser.close();

  const plain = startGame(false);
  await until('the count prompt', () => plain.output.includes('ANZAHL'));
  await sleep(1000);
  const withoutShow = memory(gamePid(plain));
  plain.child.kill();

  const ms = (value) => `${value.toFixed(1)} ms`;
  const figures = (what) => typed.map((key) => key[what]);
  const times = (what) => `median ${ms(median(figures(what)))}, worst ${ms(Math.max(...figures(what)))}`;
  console.log(`key from a phone to the shared screen (terminal): ${times('screen')} of 100`);
  console.log(`key from a phone to its picture on that phone: ${times('phone')} of 100`);
  console.log(`  of which the phone's browser, from the key to its message on the WebSocket: ${times('send')}`);
  const bytes = figures('bytes');
  console.log(`bytes to that phone per typed character: median ${median(bytes)}, most ` +
              `${Math.max(...bytes)}; ${bytes.filter((count) => count > 300).length} of 100 over 300; ` +
              `the 255th character of the line: ${longest.bytes}`);
  console.log(`CPU over 10 s at the count prompt with 4 idle phones: terminal ${cpu.toFixed(2)} %, ` +
              `window ${windowCpuUsed.toFixed(2)} %`);
  console.log(`memory with ${connections} connections open: VmRSS ${withShow.rss} KiB, VmHWM ${withShow.peak} KiB; ` +
              `without a show at the same wait: VmRSS ${withoutShow.rss} KiB, VmHWM ${withoutShow.peak} KiB`);
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
