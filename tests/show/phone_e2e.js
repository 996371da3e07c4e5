'use strict';
// The phone as a controller, in a real show (the game in a window under Xvfb, recorded): a
// Chromium phone (isMobile, hasTouch) in seat 1 and Debian's Firefox (puppeteer-core over
// WebDriver BiDi) in seat 2 play a whole game. At every wait the Chromium phone, turned in turn
// to portrait, landscape and portrait with the on-screen keyboard open (a shorter viewport),
// shows the game's question as text on its screen, in at least 20 px, as the replay's frame
// shows it, the line it types with its caret, and its field holds the game's line; axe-core
// finds nothing at every wait and at the end. On the way: a paste "2\nOtto\n" at the count
// takes the count and refuses the rest with "Bitte warten …"; keys out of turn leave the field
// empty; a deletion that arrives as an input event alone changes the game's line; an Enter
// right after the phone's Enter is refused; a connection lost for a second is said within 2 s
// and the keys typed meanwhile reach the game in the phone's turn, and are refused in another's; Firefox types a name with an umlaut and a guess,
// keeps its seat across a reload and logs nothing. At 320, 360 and 390 px, in portrait and
// landscape, with the keyboard open and on tablets (Chromium, Firefox at 320 and 390), every
// button is at least 44 x 44 px, no label overflows its button, the picture lies in whole
// device pixels (and by whole pixels alone with "Ganze Pixel"), and nothing leaves the page.
//
// usage: node phone_e2e.js WARENWETTE WARENWETTE-REPLAY OUTPUT-DIR
// Exit status 77 when a tool is missing (1 when the environment variable CI is set).

const fs = require('fs');
const { createRequire } = require('module');
const path = require('path');

const webTests = path.join(__dirname, '..', 'backends', 'web');
// The browser page's Node modules, which its tests install.
const webRequire = createRequire(path.join(webTests, 'package.json'));
const { readIndexedPng } = require(path.join(webTests, 'png'));
const { playedGame } = require(path.join(webTests, 'played_game'));
const { testArguments, skipOrFailFor, chromiumOrSkip } = require(path.join(webTests, 'test_run'));
const { until, needTools, startShow, replayRecording, frameFile } = require('./show_run');

const [gamePath, replayPath, outputDir] = testArguments('phone_e2e.js', 'WARENWETTE');
const skipOrFail = skipOrFailFor('phone');
const failures = [];
const compact = (text) => text.replace(/\s+/g, '');

// The prices of the game's own prizes, for a guess that wins a round.
function prizePrices() {
  const list = path.join(__dirname, '..', 'game', 'built-in-prizes.csv');
  return fs.readFileSync(list, 'utf8').split('\n').slice(1).filter(Boolean).map((line) => {
    const [name, price] = line.split(';');
    return { name: compact(name), price };
  });
}

// ---- What a phone shows ------------------------------------------------------------------------

const statusOf = (page) => page.evaluate(() => warenwettePhone.status());
const fieldOf = (page) => page.evaluate(() => document.getElementById('field').value);

// The controller's texts, where they stand and how large.
function controllerOf(page) {
  return page.evaluate(() => {
    const shown = (id) => {
      const element = document.getElementById(id);
      const box = element.getBoundingClientRect();
      return { text: element.hidden ? null : element.textContent, box: box.toJSON(),
               size: parseFloat(getComputedStyle(element).fontSize) };
    };
    return { asked: shown('asked'), line: shown('line'), result: shown('result'),
             caret: document.getElementById('before-caret').textContent.length,
             view: { width: innerWidth, height: innerHeight } };
  });
}

// The line as the controller shows it: the text around the caret, without the blank that marks
// a caret at its end.
async function shownLine(page) {
  return page.evaluate(() => {
    const line = document.getElementById('line');
    if (line.hidden) return null;
    const caret = document.getElementById('caret').textContent;
    return document.getElementById('before-caret').textContent + caret.trimEnd() +
      document.getElementById('after-caret').textContent;
  });
}

// At a wait: the question on the screen, large, as the frame has it; the line empty and shown
// only where this phone types it; the field empty.
async function checkController(phone, wait, frameText, what) {
  const state = await statusOf(phone.page);
  const shown = await controllerOf(phone.page);
  const asked = shown.asked.text || '';
  const problems = [];
  // A line entry's question stands on the screen as it is; an announcement's ends with the
  // row that asks for its key (the guesses before it are said with the players' names).
  const screen = compact(frameText);
  const keyRow = frameText.split('\n').find((row) => row.includes('[j]')) || '';
  const shownThere = wait.kind === 'line' ? screen.includes(compact(asked))
                                          : compact(asked).endsWith(compact(keyRow)) && keyRow !== '';
  if (asked === '' || !shownThere) problems.push(`the question "${asked}" is not what the frame shows`);
  if (wait.kind === 'line' && !asked.trim().endsWith('?')) problems.push(`"${asked}" asks nothing`);
  if (wait.kind === 'key' && !asked.includes('[j]')) problems.push(`"${asked}" does not ask for j`);
  if (shown.asked.size < 20 || shown.line.size < 20) problems.push('text smaller than 20 px');
  const box = shown.asked.box;
  if (box.top < 0 || box.bottom > shown.view.height + 0.5 || box.right > shown.view.width + 0.5) {
    problems.push(`the question lies outside the page: ${JSON.stringify(box)}`);
  }
  const typing = wait.kind === 'line' && state.typing;
  if ((shown.line.text !== null) !== typing) problems.push(`the line shown: ${shown.line.text !== null}`);
  if (typing && (await shownLine(phone.page)) !== '') problems.push('the line is not empty');
  if ((await fieldOf(phone.page)) !== '') problems.push(`the field holds "${await fieldOf(phone.page)}"`);
  // After the first announcement its result stands under every question.
  if (wait.kind === 'line' && phone.announced && !compact(shown.result.text).includes('DerWahrenwertbeträgt:')) {
    problems.push(`the last result is "${shown.result.text}"`);
  }
  if (wait.kind === 'key') phone.announced = true;
  if (problems.length > 0) failures.push(`${what}: ${problems.join('; ')}`);
}

// Before Enter: the controller's line and the field both hold what was typed, the caret at its end.
async function expectLine(phone, text, what) {
  await until(`${what}: "${text}" in the field and on the screen`, async () =>
    (await fieldOf(phone.page)) === text && (await shownLine(phone.page)) === text &&
    (await controllerOf(phone.page)).caret === text.length);
}

// A network that can fail: while window.offline is set, the page's WebSockets send nothing and
// hear nothing, as over a Wi-Fi that dropped.
function unreliableNetwork() {
  window.offline = false;
  const Real = window.WebSocket;
  window.WebSocket = class extends Real {
    send(data) { if (!window.offline) super.send(data); }
    set onmessage(handler) {
      super.onmessage = handler && ((event) => { if (!window.offline) handler(event); });
    }
    get onmessage() { return super.onmessage; }
  };
}

// Keys typed while the connection is lost reach the game when it is back, in the same turn.
async function checkLostConnection(phone, insertText) {
  const turn = () => phone.page.locator('#turn').textContent();
  await phone.page.evaluate(() => { window.offline = true; });
  const lostAt = Date.now();
  await until('"Verbindung verloren"', async () => (await turn()) === 'Verbindung verloren');
  const took = Date.now() - lostAt;
  if (took > 2000) failures.push(`the lost connection was said only after ${took} ms`);
  await insertText('12');
  await phone.page.waitForTimeout(1000);
  await phone.page.evaluate(() => { window.offline = false; });
  await until('the connection back', async () => (await turn()) !== 'Verbindung verloren');
  await expectLine(phone, '12', 'the keys typed while the connection was lost');
  await phone.page.keyboard.press('Escape');
  await expectLine(phone, '', 'the line cleared again');
}

// ---- Layout ------------------------------------------------------------------------------------

// Every visible button at least 44 x 44 with its label inside it, nothing wider than the page,
// the picture in whole device pixels at 4:3 inside the page, or none.
function layoutProblems(page) {
  return page.evaluate(() => {
    const problems = [];
    const view = { width: innerWidth, height: innerHeight };
    const ratio = devicePixelRatio;
    for (const button of document.querySelectorAll('button')) {
      if (button.offsetParent === null) continue;
      const box = button.getBoundingClientRect();
      const name = button.textContent;
      if (box.width < 44 - 1e-3 || box.height < 44 - 1e-3) {
        problems.push(`"${name}" is ${box.width} x ${box.height}`);
      }
      const style = getComputedStyle(button);
      const room = box.width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) -
        parseFloat(style.borderLeftWidth) - parseFloat(style.borderRightWidth);
      const range = document.createRange();
      range.selectNodeContents(button);
      const label = range.getBoundingClientRect();
      if (label.width > room + 0.5 || button.scrollWidth > button.clientWidth) {
        problems.push(`"${name}" overflows: ${label.width} in ${room}`);
      }
      if (box.left < -0.5 || box.right > view.width + 0.5) problems.push(`"${name}" leaves the page`);
    }
    if (document.documentElement.scrollWidth > view.width) problems.push('the page scrolls sideways');
    const picture = document.getElementById('picture').getBoundingClientRect();
    if (picture.width > 0) {
      const across = picture.width * ratio, down = picture.height * ratio;
      const whole = (value) => Math.abs(value - Math.round(value)) < 1e-3;
      if (!whole(across) || !whole(down) || !whole(picture.left * ratio) || !whole(picture.top * ratio)) {
        problems.push(`the picture is not in whole device pixels: ${JSON.stringify(picture.toJSON())} at ${ratio}`);
      }
      // 4:3 to the length the browser can lay out exactly (64ths of a CSS pixel).
      let exact = 1;
      while (Math.abs((exact / ratio) * 64 - Math.round((exact / ratio) * 64)) > 1e-6) ++exact;
      if (Math.abs(across * 3 - down * 4) > 4 * exact) problems.push(`the picture is ${across} x ${down}`);
      if (picture.left < -0.5 || picture.top < -0.5 || picture.right > view.width + 0.5 ||
          picture.bottom > view.height + 0.5) {
        problems.push(`the picture leaves the page: ${JSON.stringify(picture.toJSON())}`);
      }
    }
    return { problems, picture: picture.toJSON(), view };
  });
}

// The viewports of phones and tablets, and how large the picture must at least be there: as wide
// as the page in portrait, as high as the page in landscape; with the keyboard open what is left.
const viewports = [
  { ratio: 2, width: 320, height: 568, pictureWidth: 300 },
  { ratio: 2, width: 568, height: 320, pictureHeight: 200 },
  { ratio: 2.625, width: 360, height: 740, pictureWidth: 340 },
  { ratio: 2.625, width: 740, height: 360, pictureHeight: 280 },
  { ratio: 3, width: 390, height: 844, pictureWidth: 370 },
  { ratio: 3, width: 844, height: 390, pictureHeight: 330 },
  { ratio: 3, width: 390, height: 420, keyboard: true },
  { ratio: 3, width: 844, height: 190, keyboard: true },
  { ratio: 2, width: 768, height: 1024, pictureWidth: 740 },
  { ratio: 2, width: 1024, height: 768, pictureHeight: 600 },
];

async function checkLayouts(browser, url, what) {
  for (const ratio of [2, 2.625, 3]) {
    const context = await browser.newContext({ isMobile: true, hasTouch: true, deviceScaleFactor: ratio,
                                               viewport: { width: 390, height: 844 } });
    const page = await context.newPage();
    await page.goto(url);
    await until('a layout phone connected', async () => (await statusOf(page)) !== null);
    for (const viewport of viewports.filter((each) => each.ratio === ratio)) {
      await page.setViewportSize({ width: viewport.width, height: viewport.height });
      await page.waitForTimeout(100);
      const checked = await layoutProblems(page);
      const where = `${what}, ${viewport.width} x ${viewport.height} at ${ratio}`;
      await page.screenshot({ path: path.join(outputDir, `layout-${viewport.width}x${viewport.height}.png`) });
      checked.problems.forEach((problem) => failures.push(`${where}: ${problem}`));
      if (viewport.pictureWidth && checked.picture.width < viewport.pictureWidth) {
        failures.push(`${where}: the picture is only ${checked.picture.width} px wide`);
      }
      if (viewport.pictureHeight && checked.picture.height < viewport.pictureHeight) {
        failures.push(`${where}: the picture is only ${checked.picture.height} px high`);
      }
      if (viewport.keyboard) {
        const shown = await controllerOf(page);
        if (shown.asked.box.bottom > viewport.height || shown.asked.box.height === 0) {
          failures.push(`${where}: the question is not on the screen`);
        }
      }
    }
    if (ratio === 3) {
      // "Ganze Pixel": every picture pixel the same whole number of device pixels.
      await page.setViewportSize({ width: 390, height: 844 });
      await page.click('#whole-pixels');
      await page.waitForTimeout(100);
      const box = (await layoutProblems(page)).picture;
      if (Math.round(box.width * ratio) % 320 !== 0 || Math.round(box.height * ratio) % 200 !== 0) {
        failures.push(`whole pixels: the picture is ${box.width * ratio} x ${box.height * ratio} device pixels`);
      }
      await page.click('#whole-pixels');
    }
    await context.close();
  }
}

// ---- Firefox -------------------------------------------------------------------------------------

function findFirefox() {
  const candidates = [process.env.FIREFOX, '/usr/bin/firefox-esr', '/usr/bin/firefox'];
  return candidates.find((file) => file && fs.existsSync(file));
}

// Violations of the page's policy, kept for the test to read.
function watchPolicy() {
  window.policyViolations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

async function openFirefox(puppeteer, url) {
  const firefox = await puppeteer.launch({ browser: 'firefox', executablePath: findFirefox(),
                                           headless: true });
  const page = await firefox.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(`console.${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`page error: ${error.message}`));
  await page.evaluateOnNewDocument(watchPolicy);
  await page.setViewport({ width: 390, height: 844 });
  await page.goto(url);
  return { firefox, page, messages };
}

async function firefoxLayouts(page) {
  for (const width of [320, 390]) {
    await page.setViewport({ width, height: 700 });
    await new Promise((resume) => setTimeout(resume, 100));
    (await layoutProblems(page)).problems.forEach((problem) =>
      failures.push(`Firefox at ${width} px: ${problem}`));
  }
  await page.setViewport({ width: 390, height: 844 });
}

// ---- The game ------------------------------------------------------------------------------------

async function main() {
  const { chromiumPath, chromium } = chromiumOrSkip(skipOrFail);
  needTools(['Xvfb'], skipOrFail);
  if (!findFirefox()) skipOrFail('no Firefox found (install firefox-esr or set FIREFOX)');
  let puppeteer, AxeBuilder;
  try {
    puppeteer = webRequire('puppeteer-core');
    ({ AxeBuilder } = webRequire('@axe-core/playwright'));
  } catch (error) {
    skipOrFail('puppeteer-core or @axe-core/playwright is not installed (npm ci in tests/backends/web)');
  }
  fs.rmSync(outputDir, { recursive: true, force: true });
  fs.mkdirSync(outputDir, { recursive: true });
  const { canvasPixels } = playedGame(replayPath, outputDir);
  const prices = prizePrices();

  const recording = path.join(outputDir, 'show.txt');
  const show = await startShow(gamePath, recording);
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  let firefox = null;
  try {
    const context = await browser.newContext({ isMobile: true, hasTouch: true,
                                               viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    const chromiumPhone = { page, cdp: await context.newCDPSession(page) };
    await page.addInitScript(unreliableNetwork);
    await page.goto(show.url);
    await until('the Chromium phone in seat 1', async () => ((await statusOf(page)) || {}).seat === 1);
    const opened = await openFirefox(puppeteer, show.url);
    firefox = opened.firefox;
    const firefoxPhone = { page: opened.page };
    await until('the Firefox phone in seat 2', async () => ((await statusOf(opened.page)) || {}).seat === 2);

    const insertText = async (text) => {
      await page.tap('#controller');
      await chromiumPhone.cdp.send('Input.insertText', { text });
    };
    const audit = async (what) => {
      const result = await new AxeBuilder({ page }).analyze();
      for (const violation of result.violations) {
        failures.push(`axe, ${what}: ${violation.id}: ${violation.help}: ` +
                      violation.nodes.map((node) => node.target.join(' ')).join(', '));
      }
    };
    const turns = [{ width: 390, height: 844 }, { width: 844, height: 390 }, { width: 390, height: 420 }];

    let compared = 0, names = 0, guesses = 0, reloaded = false, sawWheel = false, lostOnce = false;
    for (;;) {
      const wait = await until(`wait ${compared + 1}`, () => {
        if (show.exitStatus !== null) throw new Error(`the show ended (${show.exitStatus}): ${show.errors}`);
        const replay = replayRecording(replayPath, outputDir, recording);
        const last = replay.waits[replay.waits.length - 1];
        // A show goes on with the next game: this one's end is its recording's.
        if (replay.ended && (!last || last.number <= compared)) return { ended: true };
        return last && last.number > compared ? { ...last, frames: replay.frames } : null;
      });
      if (wait.ended) break;
      compared = wait.number;
      const what = `wait ${compared} (${wait.kind})`;
      const expected = readIndexedPng(frameFile(wait.frames, compared)).rgba;
      await until(`${what} on the Chromium phone`, async () =>
        ((await statusOf(page)) || {}).entry === compared && (await canvasPixels(page)).equals(expected));
      await page.setViewportSize(turns[compared % turns.length]);
      await page.waitForTimeout(50);
      const frameText = fs.readFileSync(frameFile(wait.frames, compared, 'txt'), 'utf8');
      sawWheel = sawWheel || frameText.includes('DAS RAD');
      await checkController(chromiumPhone, wait, frameText, `${what}, ${JSON.stringify(turns[compared % turns.length])}`);
      await audit(what);
      await page.screenshot({ path: path.join(outputDir, `phone-${String(compared).padStart(4, '0')}.png`) });
      const state = await statusOf(page);
      if (wait.kind === 'key') {
        // A spin of the wheel is its contestant's own phone's.
        if (state.player === 2) {
          await opened.page.click('#controller');
          await opened.page.keyboard.type('j');
        } else {
          await insertText('j');
        }
        continue;
      }
      if (compared === 1) {
        await checkLayouts(browser, show.url, 'at the count');
        await firefoxLayouts(opened.page);
        // The count, then a name the game has not asked for yet: refused, and said so.
        await insertText('2\nOtto\n');
        const hint = await until('the hint for the keys after the Enter', () => page.evaluate(() =>
          !document.getElementById('hint').hidden && document.getElementById('hint').textContent));
        if (hint !== 'Bitte warten … Nicht getippt: Otto') failures.push(`the paste's hint: "${hint}"`);
        continue;
      }
      if (state.player === 1 && names === 0) {
        ++names;
        // Firefox out of turn: nothing reaches the game, its field stays empty.
        await opened.page.click('#controller');
        await opened.page.keyboard.type('X');
        await until('Firefox told it is not its turn', async () =>
          (await opened.page.$eval('#turn', (turn) => turn.textContent)).startsWith('Nicht Ihr Zug.'));
        if ((await fieldOf(opened.page)) !== '') failures.push('out of turn: the field keeps "X"');
        // A deletion that comes as an input event alone, with no key and no beforeinput.
        await insertText('Annax');
        await expectLine(chromiumPhone, 'Annax', 'before the deletion');
        await page.evaluate(() => {
          const field = document.getElementById('field');
          field.value = 'Anna';
          field.setSelectionRange(4, 4);
          field.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward', bubbles: true }));
        });
        await expectLine(chromiumPhone, 'Anna', 'after the deletion');
        // Enter, and at once another: the second comes too early and is refused.
        await page.keyboard.press('Enter');
        await page.keyboard.press('Enter');
        await until('the hint for the early Enter', () => page.evaluate(() =>
          !document.getElementById('hint').hidden));
        continue;
      }
      if (state.player === 2 && names === 1) {
        ++names;
        await opened.page.click('#controller');
        await opened.page.keyboard.type('Jörg');
        await expectLine(firefoxPhone, 'Jörg', 'Firefox');
        await opened.page.keyboard.press('Enter');
        continue;
      }
      if (state.player === 2) {
        if (!reloaded) {
          await opened.page.reload();
          await until('Firefox in seat 2 again', async () => ((await statusOf(opened.page)) || {}).seat === 2);
          reloaded = true;
        }
        // Keys typed on the Chromium phone while its connection is lost, in another's turn:
        // refused with the hint once it is back.
        const dropping = guesses === 0;
        if (dropping) {
          await page.evaluate(() => { window.offline = true; });
          await until('the Chromium phone offline', async () =>
            (await page.locator('#turn').textContent()) === 'Verbindung verloren');
          await insertText('zz');
        }
        // Low guesses, below every price, for the Firefox phone.
        const guess = String(1 + (guesses++ % 9));
        await until('Firefox may type', async () => ((await statusOf(opened.page)) || {}).typing);
        await opened.page.click('#controller');
        await opened.page.keyboard.type(guess);
        await expectLine(firefoxPhone, guess, 'Firefox, a guess');
        await opened.page.keyboard.press('Enter');
        if (dropping) {
          await page.evaluate(() => { window.offline = false; });
          await until('the keys typed offline refused with the hint', () => page.evaluate(() =>
            !document.getElementById('hint').hidden &&
            document.getElementById('hint').textContent === 'Bitte warten … Nicht getippt: zz'));
          if ((await fieldOf(page)) !== '') failures.push('after the refused keys the field is not empty');
        }
        continue;
      }
      if (!lostOnce) {
        await checkLostConnection(chromiumPhone, insertText);
        lostOnce = true;
      }
      // The Chromium phone guesses the price itself: it wins the round and goes to the wheel.
      const asked = compact((await controllerOf(page)).asked.text);
      const prize = prices.filter((each) => asked.includes(each.name))
        .sort((one, other) => other.name.length - one.name.length)[0];
      if (!prize) throw new Error(`${what}: no prize found in "${asked}"`);
      await insertText(prize.price);
      await expectLine(chromiumPhone, prize.price, `${what}, the price`);
      await page.keyboard.press('Enter');
    }
    // The host ends the show at the next game's title.
    show.game.kill('SIGTERM');
    await until('the show to end', () => show.exitStatus !== null);
    if (show.exitStatus !== 0) throw new Error(`the show ended with ${show.exitStatus}: ${show.errors}`);
    await until('the end on the Chromium phone', async () =>
      (await page.locator('#turn').textContent()) === 'Spielende.');
    await audit('the end');
    // The keys as the game read them, without the recording's pauses and clock readings.
    // The count alone of the paste, the deletion as one Backspace, and no early Enter.
    const played = fs.readFileSync(recording, 'utf8').replace(/\{(Pause|Clock)[^}]*\}/g, '');
    if (!played.startsWith('2\nAnnax{Backspace}\nJörg\n')) {
      failures.push('the count and the names were not typed as 2, Anna, Jörg (the recording holds ' +
                    `${JSON.stringify(played.slice(0, 200))})`);
    }
    if (/Otto|X|z/.test(played)) failures.push('keys refused on the phones reached the game');
    if (!reloaded || names < 2) failures.push('the game ended before the Firefox checks');
    if (!sawWheel) failures.push('the game never reached the wheel');
    if (!lostOnce) failures.push('the game ended before the lost connection');
    const violations = await opened.page.evaluate(() => window.policyViolations);
    opened.messages.push(...violations.map((violation) => `policy violation: ${violation}`));
    failures.push(...opened.messages.map((message) => `Firefox: ${message}`));
    failures.push(...errors.map((message) => `Chromium: ${message}`));
    console.log(`phone test: ${compared} waits, ${failures.length} failures`);
  } finally {
    if (firefox) await firefox.close();
    await browser.close();
    show.stop();
  }
  if (failures.length > 0) {
    console.error(`phone test failed:\n${failures.join('\n')}`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.error(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
