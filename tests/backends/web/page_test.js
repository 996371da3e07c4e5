'use strict';
// Plays one whole game on the browser page in headless Chromium and compares the canvas exactly
// with the replay's frames for the same keys: the count, the names (one with an umlaut, typed
// with editing keys), the guesses, the "j" at the announcements and the wheel, the finale, and
// the dimmed end with its line for a new game, and the recording that the end line offers
// replayed to the same frames. Also: the page's clock is the local time of day,
// the one beep, the 4:3 layout, fullscreen, the page from file://, and no request leaves it.
// Then text that arrives as text (a paste, a dead key's composition), the screen reader's line,
// a whole game on an emulated phone typed only through its text field and touch buttons, in
// portrait and landscape, and the text field holding the line being edited. The console stays empty throughout.
//
// usage: node page_test.js PAGE.html WARENWETTE-REPLAY OUTPUT-DIR
// Exit status 77 when Chromium or playwright-core is missing (1 when the environment variable CI
// is set).

const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { timeZone, fixedTime, browserOnly, keysOf, playedGame, listenToLiveRegion } =
  require('./played_game');
const { testArguments, skipOrFailFor, chromiumOrSkip, desktopChromium } = require('./test_run');

const [pagePath, replayPath, outputDir] = testArguments('page_test.js', 'PAGE.html');

const skipOrFail = skipOrFailFor('page');

const { replay, frameText, playablePath, servePage, expectFrame } = playedGame(replayPath, outputDir);

// Playwright's names for the named keys of the replay's script.
const named = {
  Enter: 'Enter', Home: 'Home', End: 'End', Right: 'ArrowRight', Ins: 'Insert',
  Backspace: 'Backspace', 'Ctrl+U': 'Control+KeyU',
};

// The same on a phone, with the touch buttons and an input method's composed word.
function touchRegistration() {
  return [
    { kind: 'line', keys: ['5', '{Left}', '{Del}', '3', '{Backspace}', '2', '{Enter}'] },
    { kind: 'line', keys: [{ compose: 'Kiwi' }, '{Enter}'] },
    {
      kind: 'line',
      keys: [{ text: 'Xy' }, '{Esc}', { text: 'Jgen' }, '{Home}', '{Right}', '{Ins}',
             browserOnly('€'), { text: 'ür' }, '{End}', '{Enter}'],
    },
  ];
}

// Names that come as text: a pasted one with umlauts (its line break is Enter), one with a
// dead key's "é" and the "§" and "¶" of a German layout, which are typed, not editing keys, one
// typed by Playwright, which inserts the "ö" as text, and one pasted with Shift+Ins and a
// Windows line break (the next prompt shows each).
function textRegistration() {
  return [
    { kind: 'line', keys: ['4', '{Enter}'] },
    { kind: 'line', keys: [{ paste: 'J\u00f6rg M\u00fcller\n' }] },
    { kind: 'line', keys: ['R', 'e', 'n', { dead: '\u00b4', text: '\u00e9' }, '\u00a7', '\u00b6', '{Enter}'] },
    { kind: 'line', keys: [{ type: 'J\u00f6rg' }, '{Enter}'] },
    { kind: 'line', keys: [{ paste: 'Ute\r\n', chord: 'Shift+Insert' }] },
  ];
}

// What a German keyboard sends for the characters Playwright's US layout lacks.
const foreignKeys = { 'ü': 'BracketLeft', 'ö': 'Semicolon', 'ä': 'Quote', 'ß': 'Minus', '€': 'KeyE',
                      '§': 'Digit3', '¶': 'KeyR' };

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

// Text that comes as text: a paste (through the clipboard and Ctrl+V or Shift+Ins), and a dead key as an
// input method composes it (the accent shown while composing, the next key committing "é").
async function typeAsText(page, cdp, key) {
  if (key.type) return page.keyboard.type(key.type);
  if (key.paste) {
    await page.evaluate((text) => navigator.clipboard.writeText(text), key.paste);
    return page.keyboard.press(key.chord || 'Control+V');
  }
  if (key.dead) {
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Dead', code: 'Equal',
                                               windowsVirtualKeyCode: 229 });
    await cdp.send('Input.imeSetComposition', { text: key.dead, selectionStart: 1, selectionEnd: 1 });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Dead', code: 'Equal' });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'e', code: 'KeyE',
                                               windowsVirtualKeyCode: 229 });
    await cdp.send('Input.insertText', { text: key.text });
    return cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'e', code: 'KeyE' });
  }
  return press(page, cdp, key);
}

// On a phone: characters come as text from the on-screen keyboard (one at a time, a run at once,
// or composed word by word), Enter and Backspace as its keys, the rest from the touch buttons.
const touchButtons = { Esc: 'Escape', Ins: 'Insert', Del: 'Delete', Left: 'ArrowLeft',
                       Right: 'ArrowRight', Home: 'Home', End: 'End' };

async function touchType(page, cdp, key) {
  if (typeof key === 'object' && key.browserOnly) return touchType(page, cdp, key.browserOnly);
  if (typeof key === 'object' && key.compose) {
    const word = Array.from(key.compose);
    for (let length = 1; length <= word.length; ++length) {
      await cdp.send('Input.imeSetComposition', { text: word.slice(0, length).join(''),
                                                  selectionStart: length, selectionEnd: length });
    }
    return cdp.send('Input.insertText', { text: key.compose });
  }
  if (typeof key === 'object') return cdp.send('Input.insertText', { text: key.text });
  const match = /^\{(.+)\}$/.exec(key);
  if (!match) return cdp.send('Input.insertText', { text: key });
  if (touchButtons[match[1]]) return page.tap(`#touch-keys button[data-key="${touchButtons[match[1]]}"]`);
  if (match[1] === 'Enter' || match[1] === 'Backspace') return page.keyboard.press(match[1]);
  throw new Error(`no key on a phone for ${key}`);
}

// Every message the page leaves in the console: console calls, errors, and the browser's own
// reports (policy violations, warnings).
async function watchConsole(page, cdp, where, messages) {
  page.on('console', (message) => messages.push(`${where}: console.${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`${where}: page error: ${error.message}`));
  cdp.on('Log.entryAdded', ({ entry }) => messages.push(`${where}: ${entry.level}: ${entry.text}`));
  await cdp.send('Log.enable');
}

// The picture lies whole inside the visible part of the page, at 4:3 and sharp; neither the
// fullscreen button nor the touch buttons cover it, and the touch buttons show on touch devices
// only.
async function checkLayout(page, touch, where, failures) {
  await page.waitForFunction(() => {
    const stage = document.getElementById('stage').getBoundingClientRect();
    const view = window.visualViewport;
    return Math.abs(stage.width - view.width) < 1 && Math.abs(stage.height - view.height) < 1;
  }, null, { timeout: 60000 }).catch(() => {});
  const shown = await page.evaluate(() => {
    const box = (id) => {
      const target = document.getElementById(id);
      const rect = target.getBoundingClientRect();
      return target.hidden || rect.width === 0 ? null : { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
    };
    const view = window.visualViewport;
    return {
      picture: box('screen'), button: box('fullscreen'), keys: box('touch-keys'),
      buttons: Array.from(document.querySelectorAll('#touch-keys button:not([hidden])'), (button) => {
        const rect = button.getBoundingClientRect();
        return { key: button.textContent, width: rect.width, height: rect.height };
      }),
      view: { x: view.offsetLeft, y: view.offsetTop, width: view.width, height: view.height },
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
    };
  });
  const fail = (text) => failures.push(`${where}: ${text}: ${JSON.stringify(shown)}`);
  const inside = (box) => box.x >= shown.view.x - 0.5 && box.y >= shown.view.y - 0.5 &&
    box.x + box.width <= shown.view.x + shown.view.width + 0.5 &&
    box.y + box.height <= shown.view.y + shown.view.height + 0.5;
  const overlap = (one, other) => one.x < other.x + other.width && other.x < one.x + one.width &&
    one.y < other.y + other.height && other.y < one.y + one.height;
  const picture = shown.picture;
  if (!picture || !inside(picture)) return fail('the picture is not inside the visual viewport');
  if (Math.abs(picture.width / picture.height - 4 / 3) > 0.01) fail('the picture is not 4:3');
  if (shown.rendering !== 'pixelated') fail('the picture is not sharp');
  if (shown.button && overlap(shown.button, picture)) fail('the fullscreen button covers the picture');
  if (!touch) {
    if (shown.keys) fail('touch buttons on a desktop');
    return;
  }
  if (!shown.keys || !inside(shown.keys)) fail('the touch buttons are not inside the visual viewport');
  else if (overlap(shown.keys, picture)) fail('the touch buttons cover the picture');
  // Large enough to tap: the grid of the layout, not rows squeezed into one column.
  const small = shown.buttons.filter((button) => button.width < 40 || button.height < 40);
  if (small.length > 0) fail(`touch buttons too small to tap: ${JSON.stringify(small)}`);
}

// What the screen reader has: the live region's text and the text field's name.
async function spoken(page) {
  return {
    live: await page.locator('#spoken').textContent(),
    field: await page.locator('#field').ariaSnapshot(),
  };
}

// A frame's rows as a screen reader hears them: trimmed, each run of blanks one blank.
const frameRows = (framesDir, name) =>
  frameText(framesDir, name).split('\n').map((row) => row.trim().replace(/ +/g, ' '));
// The guess under each podium's label, by the label's columns.
function podiumGuesses(framesDir, name) {
  const rows = frameText(framesDir, name).split('\n');
  const guesses = {};
  for (const label of rows[13].matchAll(/PLAYER\d/g)) {
    guesses[label[0]] = rows[16].slice(label.index, label.index + 10).trim().replace(/ +/g, ' ');
  }
  return guesses;
}

// The podium each player of the desktop's game plays while they play.
const podiumOfPlayer = { Kiwi: 'PLAYER1', 'J\u00fcrgen': 'PLAYER2' };

// The live region at each wait of the whole game: written once at every wait, the prompt last,
// every guess as the frame shows it, said with the name of the player who typed it or else with
// its podium's label, the guesses of the round with the price, round 3's announcement though it
// repeats round 2's, each wheel result and the finale's lines.
function checkHeard(framesDir, frames, i, heard, namedWaits, failures) {
  const name = frames[i].name;
  const fail = (text) => failures.push(`frame ${name}: ${text}: ${JSON.stringify(heard)}`);
  if (heard.length !== 1) return fail(`the live region was written ${heard.length} times`);
  const lines = heard[0].split('\n');
  const last = lines[lines.length - 1];
  if (frames[i].kind === 'key' ? !/rücken sie \[j\]/.test(last) : !last.endsWith('?')) fail('the prompt is not last');
  const rows = frameRows(framesDir, name);
  const earlier = i > 0 ? frameRows(framesDir, frames[i - 1].name) : [];
  const said = (wanted) => heard[0].includes(wanted);
  if (rows[13].startsWith('PLAYER1')) {
    const guesses = podiumGuesses(framesDir, name);
    for (const [, who, guess] of heard[0].matchAll(/(PLAYER\d|Kiwi|J\u00fcrgen): ([^,\n]+)/g)) {
      const label = podiumOfPlayer[who] || who;
      if (guesses[label] !== guess) fail(`${who} said as "${guess}", shown as "${guesses[label]}"`);
    }
    const firstPrice = frames.findIndex((frame) => /Wahrenwert/.test(frameText(framesDir, frame.name)));
    const computers = ['PLAYER3', 'PLAYER4'].map((label) => `${label}: ${guesses[label]}`).join(', ');
    // In the first round both players type at their podiums.
    if (i <= firstPrice && /PLAYER[12]:/.test(heard[0])) fail('a player\'s guess is said by its label');
    if (i === firstPrice) {
      namedWaits.add('guesses');
      if (!said(`J\u00fcrgen: ${guesses.PLAYER2}, ${computers}\nDer Wahrenwert`)) {
        fail('the round\'s last guesses and the price are not said');
      }
    }
  }
  const announcement = rows.slice(4, 7).join('\n');
  if (/Endrunde qualifiziert/.test(announcement) && earlier.slice(4, 7).join('\n') === announcement) {
    namedWaits.add('repeated announcement');
    if (!heard[0].endsWith(announcement)) fail('the announcement is not said again');
  }
  if (rows[2] === 'DAS RAD') {
    rows.slice(4, 7).filter((row) => row && !earlier.includes(row)).forEach((result) => {
      namedWaits.add('wheel result');
      if (!said(result)) fail(`the wheel result "${result}" is not said`);
    });
  }
  if (rows.includes('sie haben sich für das Finale')) {
    namedWaits.add('finale');
    if (!heard[0].endsWith('sie haben sich für das Finale\nqualifiziert!\nDrücken sie [j] um fortzusetzen')) {
      fail('the finale\'s lines are not said');
    }
  }
}

// The text field is named by the question.
async function checkFieldName(page, failures) {
  const heard = await spoken(page);
  if (!heard.field.includes('textbox "ANZAHL DER MITSPIELER (1-4)?"')) {
    failures.push(`at the start the text field is ${heard.field}`);
  }
}

// "Aufnahme speichern" on the end line downloads the game's recording, made in the page: replayed
// with no --clock, it gives the frames of the game just played.
async function checkRecording(page, framesDir, frames, failures) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-recording')]);
  const saved = path.join(outputDir, 'recording.txt');
  await download.saveAs(saved);
  const recordedDir = path.join(outputDir, 'recorded-frames');
  fs.rmSync(recordedDir, { recursive: true, force: true });
  const run = spawnSync(replayPath, ['--frames', recordedDir, saved], { encoding: 'utf8' });
  if (run.status !== 0) {
    failures.push(`the downloaded recording replays with status ${run.status}: ${run.stderr}`);
    return;
  }
  const names = run.stdout.split('\n').filter(Boolean).map((line) => line.split(' ')[0]);
  if (names.join(' ') !== frames.map((frame) => frame.name).join(' ')) {
    failures.push(`the downloaded recording replays to the frames ${names.join(' ')}`);
    return;
  }
  for (const name of names) {
    for (const kind of ['txt', 'png']) {
      const file = `${name}.${kind}`;
      if (!fs.readFileSync(path.join(recordedDir, file)).equals(fs.readFileSync(path.join(framesDir, file)))) {
        failures.push(`the downloaded recording's frame ${file} differs from the game's`);
      }
    }
  }
}

// Registration through text (paste, dead key), against the replay of the same names.
async function typeText(context, pageUrl, framesDir, messages) {
  const entries = textRegistration();
  const run = replay(entries, framesDir);
  if (run.status !== 3) throw new Error(`the replay of the typed names failed: ${run.stderr}`);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(pageUrl).origin });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await watchConsole(page, cdp, 'typed as text', messages);
  await page.clock.setFixedTime(fixedTime);
  await page.goto(pageUrl);
  for (let i = 0; i < entries.length; ++i) {
    await expectFrame(page, framesDir, run.frames[i].name, `typed as text, before entry ${i + 1}`);
    for (const key of entries[i].keys) await typeAsText(page, cdp, key);
  }
  await expectFrame(page, framesDir, run.frames[entries.length].name, 'typed as text, the names');
  await page.close();
}

// The text field holds the line the game edits, with its caret at the edit position, whichever
// way a key comes: as text from the on-screen keyboard, as a key, or from a touch button. What
// the field would make of a key itself does not count: in overwrite mode the game's "Y" replaces
// the "K" that the field would have pushed on.
const fieldSteps = [
  { what: 'text typed', keys: [{ text: 'Kiwi' }], line: 'Kiwi', caret: 4 },
  { what: 'Backspace', keys: ['{Backspace}'], line: 'Kiw', caret: 3 },
  { what: 'Home from its button', keys: ['{Home}'], line: 'Kiw', caret: 0 },
  { what: 'a key in overwrite mode', keys: [{ key: 'Y' }], line: 'Yiw', caret: 1 },
  { what: 'Ins and a key', keys: ['{Ins}', { key: 'X' }], line: 'YXiw', caret: 2 },
  { what: 'Left (back to overwrite) and text', keys: ['{Left}', { text: 'ab' }], line: 'Yabw', caret: 3 },
  { what: 'Esc from its button', keys: ['{Esc}'], line: '', caret: 0 },
];

async function checkFieldHoldsLine(browser, pageUrl, messages, failures) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true,
                                             hasTouch: true, timezoneId: timeZone });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await watchConsole(page, cdp, 'the field', messages);
    await page.goto(pageUrl);
    await page.waitForFunction(() => /ANZAHL/.test(document.getElementById('field').getAttribute('aria-label')),
                               null, { timeout: 60000 });
    for (const step of fieldSteps) {
      for (const key of step.keys) {
        if (key.key) await page.keyboard.press(key.key);
        else await touchType(page, cdp, key);
      }
      const held = await page.waitForFunction(({ line, caret }) => {
        const field = document.getElementById('field');
        return field.value === line && field.selectionStart === caret && field.selectionEnd === caret;
      }, step, { timeout: 60000 }).catch(() => null);
      if (held === null) {
        const field = await page.evaluate(() => {
          const element = document.getElementById('field');
          return [element.value, element.selectionStart, element.selectionEnd];
        });
        failures.push(`the field after ${step.what} holds ${JSON.stringify(field)}, not ` +
                      `${JSON.stringify([step.line, step.caret, step.caret])}`);
      }
    }
  } finally {
    await context.close();
  }
}

// A whole game on a phone: portrait, portrait under an on-screen keyboard, landscape, landscape
// under a keyboard; typed only through the text field and the touch buttons; then a new game.
async function playOnPhone(browser, pageUrl, framesDir, messages, failures) {
  const { entries, frames } = playablePath(framesDir, touchRegistration);
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    timezoneId: timeZone,
  });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await watchConsole(page, cdp, 'phone', messages);
    await page.clock.setFixedTime(fixedTime);
    await page.goto(pageUrl);
    await expectFrame(page, framesDir, frames[0].name, 'on the phone, at the start');
    await checkLayout(page, true, 'phone portrait', failures);

    // A tap on the picture focuses the text field (and so opens the on-screen keyboard).
    await page.evaluate(() => document.activeElement.blur());
    const picture = await page.locator('#screen').boundingBox();
    await page.touchscreen.tap(picture.x + picture.width / 2, picture.y + picture.height / 2);
    const focused = await page.evaluate(() => document.activeElement.id);
    if (focused !== 'field') failures.push(`phone: a tap on the picture focused "${focused}"`);

    const sizes = [{ width: 390, height: 470, name: 'portrait with the keyboard' },
                   { width: 844, height: 390, name: 'landscape' },
                   { width: 844, height: 200, name: 'landscape with the keyboard' }];
    for (let i = 0; i < entries.length; ++i) {
      await expectFrame(page, framesDir, frames[i].name, `on the phone, before entry ${i + 1}`);
      const size = sizes[i - 3];
      if (size) {
        await page.setViewportSize(size);
        await checkLayout(page, true, `phone ${size.name}`, failures);
      }
      for (const key of entries[i].keys) await touchType(page, cdp, key);
    }
    await expectFrame(page, framesDir, 'end', 'on the phone, at the end');
    const stillFocused = await page.evaluate(() => document.activeElement.id);
    if (stillFocused !== 'field') failures.push(`phone: the touch buttons took the focus to "${stillFocused}"`);
    const moved = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]);
    if (moved.join() !== '0,0,1') failures.push(`phone: the page scrolled or zoomed: ${moved}`);

    await page.locator('#end').waitFor({ state: 'visible', timeout: 60000 });
    await Promise.all([page.waitForEvent('load'), page.tap('#new-game')]);
    await expectFrame(page, framesDir, frames[0].name, 'on the phone, the new game');
  } finally {
    await context.close();
  }
}

async function main() {
  const { chromiumPath, chromium } = chromiumOrSkip(skipOrFail);
  fs.mkdirSync(outputDir, { recursive: true });
  const framesDir = path.join(outputDir, 'frames');
  const { entries, frames, guesses } = playablePath(framesDir);
  console.log(`page test: ${frames.length} frames, guesses ${guesses.join(' and ')}`);

  const requests = [];
  const server = await servePage(pagePath, requests);
  const pageUrl = `http://127.0.0.1:${server.address().port}/warenwette.html`;
  const { context, profile } = await desktopChromium(chromium, chromiumPath, timeZone);
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const browserRequests = [];
  context.on('request', (request) => browserRequests.push(request.url()));
  const failures = [];
  const messages = [];
  let phone = null;
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (error) => failures.push(`page error: ${error.message}`));
    const cdp = await context.newCDPSession(page);
    await watchConsole(page, cdp, 'desktop', messages);
    await page.clock.setFixedTime(fixedTime);
    // Counts the beeps: every beep is one oscillator the page starts.
    await page.addInitScript(listenToLiveRegion);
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

    const namedWaits = new Set();
    for (let i = 0; i < entries.length; ++i) {
      await expectFrame(page, framesDir, frames[i].name, `before entry ${i + 1}`);
      if (i === 0) await checkFieldName(page, failures);
      checkHeard(framesDir, frames, i, await page.evaluate(() => window.heard), namedWaits, failures);
      await page.evaluate(() => { window.heard = []; });
      for (const key of entries[i].keys) await press(page, cdp, key);
    }
    await expectFrame(page, framesDir, 'end', 'at the end');
    for (const wait of ['guesses', 'repeated announcement', 'wheel result', 'finale']) {
      if (!namedWaits.has(wait)) failures.push(`the game played has no wait with the ${wait} to hear`);
    }
    const beeps = await page.evaluate(() => window.beepsHeard);
    if (beeps !== 1) failures.push(`${beeps} beeps, expected 1 for the "\u20ac" the game lacks`);
    await page.locator('#end').waitFor({ state: 'visible', timeout: 60000 });
    await checkRecording(page, framesDir, frames, failures);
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
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 60000 });
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 60000 });
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 60000 });
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 60000 });
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY]);
    if (scrolled[0] !== 0 || scrolled[1] !== 0) failures.push(`the page scrolled to ${scrolled}`);

    // A window as high as the picture: the button moves it aside or down, never over it.
    await checkLayout(page, false, 'desktop 1000 x 600', failures);
    await page.setViewportSize({ width: 800, height: 600 });
    await checkLayout(page, false, 'desktop 800 x 600', failures);

    // The page works from file:// too.
    const filePage = await context.newPage();
    await watchConsole(filePage, await context.newCDPSession(filePage), 'file://', messages);
    await filePage.clock.setFixedTime(fixedTime);
    await filePage.goto(`file://${path.resolve(pagePath)}`);
    await expectFrame(filePage, framesDir, frames[0].name, 'opened from file://');
    await filePage.close();

    await typeText(context, pageUrl, path.join(outputDir, 'text-frames'), messages);

    phone = await chromium.launch({ executablePath: chromiumPath, headless: true,
                                    chromiumSandbox: !asRoot, args: ['--headless', '--disable-gpu'] });
    phone.on('disconnected', () => {});
    await playOnPhone(phone, pageUrl, path.join(outputDir, 'phone-frames'), messages, failures);
    await checkFieldHoldsLine(phone, pageUrl, messages, failures);
  } finally {
    await context.close();
    if (phone) await phone.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  failures.push(...messages);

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
