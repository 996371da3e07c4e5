'use strict';
// A host's own prize list on the browser page in headless Chromium: chosen with "Preise"
// (Playwright's setInputFiles) as Excel saves it, the game played past the first reveal with a
// prize of the list and stopped with Ctrl+C, every frame exactly the replay's of the same keys
// after the list's {Prize} lines; the page and its live region name the list; the recording the
// end line offers holds it and replays alone to the same frames; a reload still plays it; a list
// with a fault is named on the page, line and column, and the list kept before stays; going back
// to the game's own prizes plays them again.
//
// usage: node prizes_test.js PAGE.html WARENWETTE-REPLAY OUTPUT-DIR
// Exit status 77 when Chromium or playwright-core is missing (1 when the environment variable CI
// is set).

const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { timeZone, fixedTime, playedGame, listenToLiveRegion } = require('./played_game');
const { testArguments, skipOrFailFor, chromiumOrSkip, desktopChromium } = require('./test_run');

const [pagePath, replayPath, outputDir] = testArguments('prizes_test.js', 'PAGE.html');
const skipOrFail = skipOrFailFor('prizes');
const { frameText, servePage, expectFrame } = playedGame(replayPath, outputDir);

// The list as Excel saves it on a German Windows: Windows-1252, ';', CRLF, a header.
const listBytes = Buffer.from('Artikel;Preis\r\n"Kaffee; 500 g";6,49 \x80\r\nK\xe4se;4\r\n' +
                              'Sofa;1.299,-\r\n', 'latin1');
// The same list as the recording holds it.
const listScript = '{Prize "Kaffee; 500 g";6}{Prize K\u00e4se;4}{Prize Sofa;1299}';
const listNames = ['Kaffee; 500 g', 'K\u00e4se', 'Sofa'];
const listPrices = [6, 4, 1299];
const faultyBytes = Buffer.from('Name;Preis\nKaffee \u20ac;6\n', 'utf8');
const faultLine = 'fehler.csv:2:8: "\u20ac" is not in the game\'s character set (write EUR)';

// Two players guessing 1 and 0, never too high: Anna wins the first round unless a computer
// guesses closer, and its announcement shows the price.
const lines = ['2\n', 'Anna\n', 'Bert\n', '1\n', '0\n'];

// Plays the keys with the replay after these prize lines: the status and the frames' names and
// kinds.
function replay(script, framesDir) {
  fs.rmSync(framesDir, { recursive: true, force: true });
  fs.mkdirSync(framesDir, { recursive: true });
  const run = spawnSync(replayPath, ['--clock', '43200', '--frames', framesDir, '-'],
                        { input: script, encoding: 'utf8' });
  if (run.error) throw run.error;
  const frames = run.stdout.split('\n').filter(Boolean).map((line) => line.split(' ')[0]);
  const kinds = run.stdout.split('\n').filter(Boolean).map((line) => line.split(' ')[1]);
  return { status: run.status, frames, kinds, stderr: run.stderr };
}

// A step is what one wait takes: a line and Enter, or the "j" of an announcement.
const keysScript = (steps) => steps.join('');

async function typeStep(page, step) {
  for (const character of step) await page.keyboard.press(character === '\n' ? 'Enter' : character);
}

// Plays the steps on the page, each after the frame the replay shows before it.
async function playSteps(page, framesDir, frames, steps, where) {
  for (let i = 0; i < steps.length; ++i) {
    await expectFrame(page, framesDir, frames[i], `${where}, before step ${i + 1}`);
    await typeStep(page, steps[i]);
  }
  await expectFrame(page, framesDir, frames[steps.length], `${where}, after the steps`);
}

async function status(page) {
  return page.evaluate(() => ({
    text: document.getElementById('prizes-status').textContent,
    reset: !document.getElementById('prizes-reset').hidden,
    messages: document.getElementById('prize-messages').hidden ? ''
      : document.getElementById('prize-messages').innerText.trim(),
    heard: (window.heard || [])[0] || '',
  }));
}

async function chooseFile(page, file) {
  await Promise.all([page.waitForEvent('load'), page.setInputFiles('#prizes-file', file)]);
}

// The downloaded recording: it begins with the list and replays alone to the page's frames.
async function checkRecording(page, framesDir, frames, failures) {
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.click('#save-recording')]);
  const saved = path.join(outputDir, 'prizes-recording.txt');
  await download.saveAs(saved);
  const recorded = fs.readFileSync(saved, 'utf8');
  if (!recorded.startsWith(listScript)) failures.push(`the recording begins ${recorded.slice(0, 80)}`);
  const recordedDir = path.join(outputDir, 'prizes-recorded-frames');
  fs.rmSync(recordedDir, { recursive: true, force: true });
  const run = spawnSync(replayPath, ['--frames', recordedDir, saved], { encoding: 'utf8' });
  const names = run.stdout.split('\n').filter(Boolean).map((line) => line.split(' ')[0]);
  if (run.status !== 0 || names.join(' ') !== frames.join(' ')) {
    failures.push(`the recording replays with status ${run.status} to ${names.join(' ')}: ${run.stderr}`);
    return;
  }
  for (const name of names) {
    const file = `${name}.png`;
    if (!fs.readFileSync(path.join(recordedDir, file)).equals(fs.readFileSync(path.join(framesDir, file)))) {
      failures.push(`the recording's frame ${file} differs from the game's`);
    }
  }
}

async function main() {
  const { chromiumPath, chromium } = chromiumOrSkip(skipOrFail);
  fs.mkdirSync(outputDir, { recursive: true });
  const listPath = path.join(outputDir, 'liste.csv');
  const faultyPath = path.join(outputDir, 'fehler.csv');
  fs.writeFileSync(listPath, listBytes);
  fs.writeFileSync(faultyPath, faultyBytes);

  // The frames with the list, up to the second round's first prompt, where Ctrl+C ends the game.
  const listDir = path.join(outputDir, 'prizes-frames');
  const steps = lines.slice();
  for (;;) {
    const played = replay(listScript + keysScript(steps), listDir);
    if (played.status !== 3 || played.kinds[played.kinds.length - 2] !== 'key') break;
    steps.push('j');  // an announcement waits for "j"
  }
  // Ctrl+C stops the game, which waits for any key before it ends.
  const run = replay(`${listScript}${keysScript(steps)}{Ctrl+C}x`, listDir);
  if (run.status !== 0) throw new Error(`the replay with the list failed: ${run.stderr}`);
  const listFrames = run.frames;
  const prompt = frameText(listDir, listFrames[3]);
  const reveal = frameText(listDir, listFrames[lines.length]);
  if (!listNames.some((name) => prompt.includes(name))) throw new Error(`no prize of the list asked:\n${prompt}`);
  if (!listPrices.some((price) => new RegExp(`Wahrenwert betr\u00e4gt: +${price} `).test(reveal))) {
    throw new Error(`no price of the list revealed:\n${reveal}`);
  }
  const ownDir = path.join(outputDir, 'own-prizes-frames');
  const own = replay(keysScript(lines.slice(0, 3)), ownDir);

  const { server, profile, context, failures } = await open(chromium, chromiumPath);
  try {
    const pageUrl = `http://127.0.0.1:${server.address().port}/warenwette.html`;
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (error) => failures.push(`page error: ${error.message}`));
    page.on('console', (message) => failures.push(`console.${message.type()}: ${message.text()}`));
    await page.clock.setFixedTime(fixedTime);
    await page.addInitScript(listenToLiveRegion);
    await page.goto(pageUrl);
    await expectFrame(page, ownDir, own.frames[0], 'the first start');
    let shown = await status(page);
    if (shown.text !== '45 Spielpreise' || shown.reset || !shown.heard.startsWith('Es gelten die 45 Preise des Spiels.')) {
      failures.push(`at the first start: ${JSON.stringify(shown)}`);
    }

    // The list chosen: a new game plays it, to the reveal and on to the end by Ctrl+C.
    await chooseFile(page, listPath);
    shown = await status(page);
    const named = 'Es gilt die Preisliste liste.csv mit 3 Preisen.';
    if (shown.text !== '3 Preise: liste.csv' || !shown.reset || !shown.heard.startsWith(named) ||
        shown.messages !== 'liste.csv: 1 price with cents was rounded half up to whole units') {
      failures.push(`with the list: ${JSON.stringify(shown)}`);
    }
    await playSteps(page, listDir, listFrames, steps, 'with the list');
    await page.evaluate(() => { window.heard = []; });
    await page.keyboard.press('Control+KeyC');
    await expectFrame(page, listDir, listFrames[steps.length + 1], 'with the list, stopped');
    // The stop holds its picture a moment, dropping keys, before it waits and says so.
    await page.waitForFunction(() => window.heard.some((text) => /Beliebige Taste/.test(text)),
                               null, { timeout: 60000 });
    await page.keyboard.press('x');
    await page.locator('#end').waitFor({ state: 'visible', timeout: 60000 });
    await expectFrame(page, listDir, 'end', 'with the list, at the end');
    await checkRecording(page, listDir, listFrames, failures);

    // A reload keeps the list.
    await page.reload();
    shown = await status(page);
    if (shown.text !== '3 Preise: liste.csv' || !shown.heard.startsWith(named) || shown.messages) {
      failures.push(`after a reload: ${JSON.stringify(shown)}`);
    }
    await playSteps(page, listDir, listFrames, lines.slice(0, 3), 'after a reload');

    // A list with a fault is named and not kept.
    await chooseFile(page, faultyPath);
    shown = await status(page);
    if (shown.text !== '3 Preise: liste.csv' || shown.messages !== faultLine) {
      failures.push(`after a faulty list: ${JSON.stringify(shown)}`);
    }
    await playSteps(page, listDir, listFrames, lines.slice(0, 3), 'after a faulty list');

    // Back to the game's own prizes.
    await Promise.all([page.waitForEvent('load'), page.click('#prizes-reset')]);
    shown = await status(page);
    if (shown.text !== '45 Spielpreise' || shown.reset || shown.messages) {
      failures.push(`after the reset: ${JSON.stringify(shown)}`);
    }
    await playSteps(page, ownDir, own.frames, lines.slice(0, 3), 'after the reset');
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures.length > 0) {
    console.error(`prizes test failed:\n${failures.join('\n')}`);
    process.exit(1);
  }
  console.log(`prizes test: passed (${listFrames.length} frames with the list)`);
}

// The page served on loopback, in a browser profile of its own, which keeps the page's storage.
async function open(chromium, chromiumPath) {
  const server = await servePage(pagePath, []);
  const { context, profile } = await desktopChromium(chromium, chromiumPath, timeZone);
  return { server, profile, context, failures: [] };
}

main().catch((error) => {
  console.error(`prizes test failed: ${error.stack || error}`);
  process.exit(1);
});
