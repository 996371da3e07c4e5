'use strict';
// Plays the whole game of the Chromium test in Debian's Firefox (through WebDriver BiDi), each
// waited picture compared with the replay's frame, and starts a new game: the console holds no
// message and the page's policy reports no violation, in load, game and new game alike. Firefox
// without a sound device is where resuming the audio used to fail once for every key.
//
// usage: node firefox_test.js PAGE.html WARENWETTE-REPLAY OUTPUT-DIR
// Exit status 77 when Firefox or puppeteer-core is missing (1 when the environment variable CI
// is set).

const fs = require('fs');
const path = require('path');
const { timeZone, fixedTime, playedGame } = require('./played_game');
const { testArguments, skipOrFailFor } = require('./test_run');

const [pagePath, replayPath, outputDir] = testArguments('firefox_test.js', 'PAGE.html');
const { playablePath, servePage, expectFrame } = playedGame(replayPath, outputDir);

const skipOrFail = skipOrFailFor('firefox');

function findFirefox() {
  const candidates = [process.env.FIREFOX, '/usr/bin/firefox-esr', '/usr/bin/firefox'];
  return candidates.find((file) => file && fs.existsSync(file));
}

// The replay's named keys as Firefox gets them; Ctrl+U as the chord.
const named = {
  Enter: ['Enter'], Home: ['Home'], End: ['End'], Right: ['ArrowRight'], Ins: ['Insert'],
  Backspace: ['Backspace'], 'Ctrl+U': ['Control', 'u'],
};

async function press(page, key) {
  if (typeof key === 'object') return press(page, key.browserOnly);
  const match = /^\{(.+)\}$/.exec(key);
  if (!match) return page.keyboard.type(key);
  const [first, second] = named[match[1]];
  if (!second) return page.keyboard.press(first);
  await page.keyboard.down(first);
  await page.keyboard.press(second);
  return page.keyboard.up(first);
}

// The page's clock stands at the test's time; policy violations are kept for the test to read.
function prepare(fixedMilliseconds) {
  const RealDate = Date;
  window.Date = class extends RealDate {
    constructor(...given) {
      if (given.length === 0) super(fixedMilliseconds);
      else super(...given);
    }

    static now() { return fixedMilliseconds; }
  };
  window.policyViolations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

async function main() {
  const firefoxPath = findFirefox();
  if (!firefoxPath) skipOrFail('no Firefox found (install firefox-esr or set FIREFOX)');
  let puppeteer;
  try {
    puppeteer = require('puppeteer-core');
  } catch (error) {
    skipOrFail('puppeteer-core is not installed (npm ci in tests/backends/web)');
  }
  fs.mkdirSync(outputDir, { recursive: true });
  const framesDir = path.join(outputDir, 'firefox-frames');
  const { entries, frames } = playablePath(framesDir);

  const server = await servePage(pagePath, []);
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefoxPath, headless: true,
    env: Object.assign({}, process.env, { TZ: timeZone }),
  });
  const messages = [];
  try {
    const page = await browser.newPage();
    page.on('console', (message) => messages.push(`console.${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => messages.push(`page error: ${error.message}`));
    await page.evaluateOnNewDocument(prepare, fixedTime.getTime());
    await page.goto(`http://127.0.0.1:${server.address().port}/warenwette.html`);

    for (let i = 0; i < entries.length; ++i) {
      await expectFrame(page, framesDir, frames[i].name, `Firefox, before entry ${i + 1}`);
      for (const key of entries[i].keys) await press(page, key);
    }
    await expectFrame(page, framesDir, 'end', 'Firefox, at the end');
    await page.waitForSelector('#end', { visible: true, timeout: 60000 });
    const violations = await page.evaluate(() => window.policyViolations);

    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    await expectFrame(page, framesDir, frames[0].name, 'Firefox, the new game');
    violations.push(...await page.evaluate(() => window.policyViolations));
    messages.push(...violations.map((violation) => `policy violation: ${violation}`));
  } finally {
    await browser.close();
    server.close();
  }
  if (messages.length > 0) {
    console.error(`firefox test failed:\n${messages.join('\n')}`);
    process.exit(1);
  }
  console.log(`firefox test: passed (${entries.length} entries)`);
}

main().catch((error) => {
  console.error(`firefox test failed: ${error.stack || error}`);
  process.exit(1);
});
