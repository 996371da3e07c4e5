'use strict';
// The site folder on a static web server at 127.0.0.1, in headless Chromium: the manifest as
// Chromium reads it (standalone, any orientation, maskable icons of 192 and 512 pixels, each
// one served as the PNG it claims to be), the page installable (no installability errors), its
// service worker active and in control; then offline, reloaded, the page still plays to the
// second wait with the replay's frames, and it asks the server for nothing more. The console
// stays empty.
//
// usage: node site_test.js SITE-DIR WARENWETTE-REPLAY OUTPUT-DIR
// Exit status 77 when Chromium or playwright-core is missing (1 when the environment variable CI
// is set).

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { timeZone, fixedTime, playedGame } = require('./played_game');
const { testArguments, skipOrFailFor, chromiumOrSkip } = require('./test_run');

const [siteDir, replayPath, outputDir] = testArguments('site_test.js', 'SITE-DIR');

// What the test found wrong, reported also when it stops on an error.
const failures = [];

const skipOrFail = skipOrFailFor('site');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// A static server for the folder, as any would be: index.html for the folder itself, 404 for
// what is not there. Every request is recorded.
function serveSite(requests) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    const file = path.join(siteDir, name);
    if (name.includes('/') || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The width and height a PNG file's header gives.
function pngSize(file) {
  const data = fs.readFileSync(file);
  if (data.toString('latin1', 1, 4) !== 'PNG') return null;
  return `${data.readUInt32BE(16)}x${data.readUInt32BE(20)}`;
}

// The manifest as Chromium parsed it: no errors, the fields a phone's home screen needs.
async function checkManifest(cdp, failures) {
  const { url, errors, data } = await cdp.send('Page.getAppManifest');
  if (!url.endsWith('/manifest.webmanifest')) failures.push(`the page names the manifest ${url}`);
  for (const error of errors) failures.push(`manifest: ${error.message}`);
  if (!data) {
    failures.push('Chromium read no manifest');
    return;
  }
  const manifest = JSON.parse(data);
  for (const [field, wanted] of [['display', 'standalone'], ['orientation', 'any'], ['name', 'WARENWETTE']]) {
    if (manifest[field] !== wanted) failures.push(`manifest ${field} is ${manifest[field]}, not ${wanted}`);
  }
  for (const size of ['192x192', '512x512']) {
    const icon = (manifest.icons || []).find((entry) => entry.sizes === size);
    if (!icon) {
      failures.push(`the manifest has no icon of ${size}`);
      continue;
    }
    if (!icon.purpose.split(' ').includes('maskable')) failures.push(`the ${size} icon is not maskable`);
    const shown = pngSize(path.join(siteDir, icon.src));
    if (shown !== size) failures.push(`the ${size} icon ${icon.src} is ${shown || 'no PNG'}`);
  }
}

async function main() {
  const { chromiumPath, chromium } = chromiumOrSkip(skipOrFail);
  fs.mkdirSync(outputDir, { recursive: true });
  const framesDir = path.join(outputDir, 'frames');
  const { replay, expectFrame } = playedGame(replayPath, outputDir);
  // The count typed, Enter: the second wait asks for the first name.
  const { frames } = replay([{ kind: 'line', keys: ['2', '{Enter}'] }], framesDir);
  if (frames.length < 2) throw new Error('the replay did not reach the second wait');

  const requests = [];
  const server = await serveSite(requests);
  const siteUrl = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'warenwette-site-'));
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, chromiumSandbox: !asRoot,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    timezoneId: timeZone, viewport: { width: 1000, height: 600 },
  });
  let offlineRequests = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('console', (message) => failures.push(`console.${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => failures.push(`page error: ${error.message}`));
    await page.clock.setFixedTime(fixedTime);
    const cdp = await context.newCDPSession(page);
    await page.goto(siteUrl);
    await expectFrame(page, framesDir, frames[0].name, 'served');

    // Active and in control of the page: what serves it offline.
    const workerState = () => navigator.serviceWorker.getRegistration().then((registration) => {
      const active = registration && registration.active;
      if (!active) return 'not there';
      return navigator.serviceWorker.controller ? active.state : `${active.state}, not in control`;
    });
    const activated = () => navigator.serviceWorker.getRegistration().then((registration) =>
      Boolean(registration && registration.active && registration.active.state === 'activated' &&
              navigator.serviceWorker.controller));
    try {
      await page.waitForFunction(activated, null, { timeout: 60000, polling: 100 });
    } catch (error) {
      failures.push(`the service worker is ${await page.evaluate(workerState)}`);
    }
    await checkManifest(cdp, failures);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    for (const error of installabilityErrors) {
      failures.push(`not installable: ${error.errorId} ${JSON.stringify(error.errorArguments)}`);
    }

    const served = requests.length;
    await context.setOffline(true);
    await page.reload();
    await expectFrame(page, framesDir, frames[0].name, 'offline, reloaded');
    await page.keyboard.press('2');
    await page.keyboard.press('Enter');
    await expectFrame(page, framesDir, frames[1].name, 'offline, at the second wait');
    offlineRequests = requests.slice(served);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (offlineRequests.length > 0) failures.push(`offline, the server was asked for ${offlineRequests.join(' ')}`);
  const unknown = requests.filter((url) => !['/', '/index.html', '/service-worker.js',
    '/manifest.webmanifest', '/icon-192.png', '/icon-512.png'].includes(url));
  if (unknown.length > 0) failures.push(`the site was asked for ${unknown.join(' ')}`);

  if (failures.length > 0) {
    console.error(`site test failed:\n${failures.join('\n')}`);
    process.exit(1);
  }
  console.log(`site test: passed (${requests.length} requests served, none offline)`);
}

main().catch((error) => {
  console.error(`site test failed: ${failures.concat([error.stack || error]).join('\n')}`);
  process.exit(1);
});
