'use strict';
// How the page shows the game to every player, in headless Chromium: the picture's edges sharp
// at device pixel ratios 1.25 and 1.5 (no colour but the 16 and the page's black around the
// picture), the setting "Ganze Pixel" kept by the page and every picture pixel then the same
// number of device pixels, the wheel's flashes counted on the canvas (at most 3 changes in any
// second where the browser asks for less motion, the usual quick pace elsewhere), and axe-core's
// audit at the start, during the game and at the end, on a desktop and on a phone: no violation.
//
// usage: node view_test.js PAGE.html WARENWETTE-REPLAY OUTPUT-DIR
// Exit status 77 when Chromium, playwright-core or @axe-core/playwright is missing (1 when the
// environment variable CI is set).

const fs = require('fs');
const path = require('path');
const { timeZone, fixedTime, playedGame } = require('./played_game');
const { testArguments, skipOrFailFor, chromiumOrSkip } = require('./test_run');
const { readColourPng, writeRgbaPng } = require('./png');

const [pagePath, replayPath, outputDir] = testArguments('view_test.js', 'PAGE.html');

const skipOrFail = skipOrFailFor('view');

const { frameText, playablePath, servePage, canvasPixels, expectFrame } =
  playedGame(replayPath, outputDir);

// The 16 colours, as the canvas shows them.
const palette = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
                 '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];

const playwrightKeys = { Enter: 'Enter', Home: 'Home', End: 'End', Right: 'ArrowRight',
                         Ins: 'Insert', Backspace: 'Backspace', 'Ctrl+U': 'Control+KeyU' };

// A key of the played game: a named key pressed, a character typed (as text where the US
// layout lacks it).
async function typeKey(page, key) {
  const character = typeof key === 'object' ? key.browserOnly : key;
  const match = /^\{(.+)\}$/.exec(character);
  if (match) return page.keyboard.press(playwrightKeys[match[1]]);
  return page.keyboard.type(character);
}

// Plays the game's entries from a wait on (the start when not given) until stop(index) holds at
// a wait; that index.
async function playUntil(page, game, framesDir, stop, what, from = 0) {
  for (let i = from; i < game.entries.length; ++i) {
    await expectFrame(page, framesDir, game.frames[i].name, `${what}, before entry ${i + 1}`);
    if (stop(i)) return i;
    for (const key of game.entries[i].keys) await typeKey(page, key);
  }
  await expectFrame(page, framesDir, 'end', `${what}, at the end`);
  return game.entries.length;
}

async function openPage(browser, pageUrl, options) {
  const context = await browser.newContext({ timezoneId: timeZone, ...options });
  const page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(`page error: ${error.message}`));
  await page.clock.setFixedTime(fixedTime);
  await page.goto(pageUrl);
  return { context, page };
}

// A screenshot of the picture and what lies around it, in device pixels.
async function screenshotAround(page, margin) {
  const box = await page.locator('#screen').boundingBox();
  const view = page.viewportSize();
  const left = Math.max(0, box.x - margin), top = Math.max(0, box.y - margin);
  const clip = { x: left, y: top, width: Math.min(view.width, box.x + box.width + margin) - left,
                 height: Math.min(view.height, box.y + box.height + margin) - top };
  return { box, shot: readColourPng(await page.screenshot({ clip, scale: 'device' })) };
}

const pageErrors = [];

const hex = (rgba, at) => rgba.toString('hex', at, at + 3);

// At device pixel ratios where the picture's place is no whole number of device pixels by
// itself: every device pixel of the picture and around it one of the 16 colours (black is the
// page's background too), none blended at an edge. The stage's blue runs to the picture's edges.
async function checkSharpEdges(browser, pageUrl, game, framesDir, failures) {
  const stage = (i) => /PLAYER1/.test(frameText(framesDir, game.frames[i].name));
  for (const ratio of [1.25, 1.5]) {
    const { context, page } = await openPage(browser, pageUrl, {
      viewport: { width: 999, height: 601 }, deviceScaleFactor: ratio });
    try {
      await playUntil(page, game, framesDir, stage, `ratio ${ratio}`);
      const { shot } = await screenshotAround(page, 3);
      const strange = new Map();
      for (let at = 0; at < shot.rgba.length; at += 4) {
        const colour = hex(shot.rgba, at);
        if (!palette.includes(colour)) strange.set(colour, (strange.get(colour) || 0) + 1);
      }
      if (strange.size > 0) {
        const saved = path.join(outputDir, `edges-${ratio}.png`);
        writeRgbaPng(saved, shot.width, shot.height, shot.rgba);
        failures.push(`ratio ${ratio}: colours outside the 16 at the picture's edges: ` +
                      `${JSON.stringify([...strange].slice(0, 8))} (screenshot ${saved})`);
      }
    } finally {
      await context.close();
    }
  }
}

// "Ganze Pixel": pressed, kept over a new game, and the picture then drawn with every picture
// pixel the same whole number of device pixels across and down, centred in its place.
async function checkWholePixels(browser, pageUrl, game, framesDir, failures) {
  const { context, page } = await openPage(browser, pageUrl, {
    viewport: { width: 999, height: 601 }, deviceScaleFactor: 1.5 });
  try {
    await expectFrame(page, framesDir, game.frames[0].name, 'whole pixels, at the start');
    await page.click('#whole-pixels');
    await page.reload();
    const pressed = await page.locator('#whole-pixels').getAttribute('aria-pressed');
    if (pressed !== 'true') failures.push(`whole pixels: after a new game the setting is ${pressed}`);
    await playUntil(page, game, framesDir, (i) => /PLAYER1/.test(frameText(framesDir, game.frames[i].name)),
                    'whole pixels');
    const { box, shot } = await screenshotAround(page, 0);
    const across = shot.width / 320, down = shot.height / 200;
    // 999 x 601 at 1.5 leaves 1001 x 750 device pixels of 4:3: 3 x 3 for each picture pixel.
    if (across !== 3 || down !== 3) {
      failures.push(`whole pixels: the picture is ${shot.width} x ${shot.height} device pixels ` +
                    `at ${JSON.stringify(box)}, not 960 x 600`);
      return;
    }
    const canvas = await canvasPixels(page);
    let differing = 0;
    for (let y = 0; y < shot.height; ++y) {
      for (let x = 0; x < shot.width; ++x) {
        const source = 4 * (Math.floor(y / down) * 320 + Math.floor(x / across));
        if (hex(shot.rgba, 4 * (y * shot.width + x)) !== hex(canvas, source)) ++differing;
      }
    }
    if (differing > 0) {
      const saved = path.join(outputDir, 'whole-pixels.png');
      writeRgbaPng(saved, shot.width, shot.height, shot.rgba);
      failures.push(`whole pixels: ${differing} device pixels are not their picture pixel (${saved})`);
    }
  } finally {
    await context.close();
  }
}

// Counts the canvas's changes while the wheel spins: from the "j" at the first wheel wait until
// the next wait shows. The most changes within any one second.
async function flashesPerSecond(page, game, framesDir, what) {
  const wheel = await playUntil(page, game, framesDir,
    (i) => game.frames[i].kind === 'key' && /DAS RAD/.test(frameText(framesDir, game.frames[i].name)), what);
  await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const copy = new OffscreenCanvas(320, 200).getContext('2d', { willReadFrequently: true });
    window.canvasChanges = [];
    window.sampling = true;
    let last = null;
    const sample = () => {
      copy.drawImage(canvas, 0, 0);
      const words = new Uint32Array(copy.getImageData(0, 0, 320, 200).data.buffer);
      let hash = 2166136261;
      for (let i = 0; i < words.length; ++i) hash = Math.imul(hash ^ words[i], 16777619);
      if (last !== null && hash !== last) window.canvasChanges.push(performance.now());
      last = hash;
      if (window.sampling) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  for (const key of game.entries[wheel].keys) await typeKey(page, key);
  await expectFrame(page, framesDir, game.frames[wheel + 1].name, `${what}, after the spin`);
  const changes = await page.evaluate(() => {
    window.sampling = false;
    return window.canvasChanges;
  });
  let most = 0;
  for (let first = 0; first < changes.length; ++first) {
    let count = 0;
    while (first + count < changes.length && changes[first + count] - changes[first] < 1000) ++count;
    most = Math.max(most, count);
  }
  return { most, changes: changes.length };
}

async function checkFlashPace(browser, pageUrl, game, framesDir, failures) {
  for (const reducedMotion of ['reduce', 'no-preference']) {
    const { context, page } = await openPage(browser, pageUrl, {
      viewport: { width: 1000, height: 600 }, reducedMotion });
    try {
      const counted = await flashesPerSecond(page, game, framesDir, `motion ${reducedMotion}`);
      console.log(`view test: with prefers-reduced-motion ${reducedMotion}, ${counted.changes} ` +
                  `picture changes in the spin, at most ${counted.most} in one second`);
      if (counted.changes < 15) failures.push(`motion ${reducedMotion}: only ${counted.changes} changes seen`);
      if (reducedMotion === 'reduce' && counted.most > 3) {
        failures.push(`less motion asked for: ${counted.most} picture changes in one second`);
      }
      if (reducedMotion !== 'reduce' && counted.most < 6) {
        failures.push(`the usual pace: only ${counted.most} picture changes in one second`);
      }
    } finally {
      await context.close();
    }
  }
}

// axe-core at the start, at the first guess and at the end (with the end line), desktop and phone.
async function checkAudit(browser, pageUrl, game, framesDir, AxeBuilder, failures) {
  const contexts = {
    desktop: { viewport: { width: 1000, height: 600 } },
    phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  };
  const firstGuess = game.frames.findIndex((frame) => /PLAYER1/.test(frameText(framesDir, frame.name)));
  for (const [device, options] of Object.entries(contexts)) {
    const { context, page } = await openPage(browser, pageUrl, options);
    try {
      const audit = async (moment) => {
        const result = await new AxeBuilder({ page }).analyze();
        for (const violation of result.violations) {
          failures.push(`axe, ${device}, ${moment}: ${violation.id}: ${violation.help}: ` +
                        violation.nodes.map((node) => node.target.join(' ')).join(', '));
        }
      };
      await playUntil(page, game, framesDir, (i) => i === 0, `${device} audit`);
      await audit('at the start');
      await playUntil(page, game, framesDir, (i) => i === firstGuess, `${device} audit`);
      await audit('during the game');
      await playUntil(page, game, framesDir, () => false, `${device} audit`, firstGuess);
      await page.locator('#end').waitFor({ state: 'visible', timeout: 60000 });
      await audit('at the end');
    } finally {
      await context.close();
    }
  }
}

async function main() {
  const { chromiumPath, chromium } = chromiumOrSkip(skipOrFail);
  let AxeBuilder;
  try {
    ({ AxeBuilder } = require('@axe-core/playwright'));
  } catch (error) {
    skipOrFail('@axe-core/playwright is not installed (npm ci in tests/backends/web)');
  }
  fs.mkdirSync(outputDir, { recursive: true });
  const framesDir = path.join(outputDir, 'frames');
  const game = playablePath(framesDir);
  const server = await servePage(pagePath, []);
  const pageUrl = `http://127.0.0.1:${server.address().port}/warenwette.html`;
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
                                          chromiumSandbox: !asRoot, args: ['--headless', '--disable-gpu'] });
  const failures = [];
  try {
    await checkSharpEdges(browser, pageUrl, game, framesDir, failures);
    await checkWholePixels(browser, pageUrl, game, framesDir, failures);
    await checkFlashPace(browser, pageUrl, game, framesDir, failures);
    await checkAudit(browser, pageUrl, game, framesDir, AxeBuilder, failures);
  } finally {
    await browser.close();
    server.close();
  }
  failures.push(...pageErrors);
  if (failures.length > 0) {
    console.error(`view test failed:\n${failures.join('\n')}`);
    process.exit(1);
  }
  console.log('view test: passed');
}

main().catch((error) => {
  console.error(`view test failed: ${error.stack || error}`);
  process.exit(1);
});
