'use strict';
// How every browser test starts and how it stops for a missing tool, in one place.

const { findChromium } = require('./played_game');

const skipStatus = 77;

// The test's three arguments (the page or site, the replay, the output folder); prints the usage
// and exits with 2 when they are not all given.
function testArguments(script, firstArgument) {
  const args = process.argv.slice(2, 5);
  if (!args[2]) {
    console.error(`usage: node ${script} ${firstArgument} WARENWETTE-REPLAY OUTPUT-DIR`);
    process.exit(2);
  }
  return args;
}

// A function that stops the named test for a missing tool: skipped (77), or failed when the
// environment variable CI is set.
function skipOrFailFor(name) {
  return (reason) => {
    console.error(`${name} test: ${reason}`);
    process.exit(process.env.CI ? 1 : skipStatus);
  };
}

// Chromium's path and playwright-core's chromium; the test stopped with skipOrFail when either is
// missing.
function chromiumOrSkip(skipOrFail) {
  const chromiumPath = findChromium();
  if (!chromiumPath) skipOrFail('no Chromium found (install chromium or set CHROMIUM)');
  try {
    return { chromiumPath, chromium: require('playwright-core').chromium };
  } catch (error) {
    return skipOrFail('playwright-core is not installed (npm ci in tests/backends/web)');
  }
}

// Headless Chromium with a profile of its own in a new temporary folder, which keeps the page's
// storage across reloads, as the desktop tests open it: { context, profile }.
async function desktopChromium(chromium, chromiumPath, timeZone) {
  const fs = require('fs');
  const os = require('os');
  const path = require('path');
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
  return { context, profile };
}

module.exports = { testArguments, skipOrFailFor, chromiumOrSkip, desktopChromium };
