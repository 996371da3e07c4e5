'use strict';
// What every show test starts with: a display under Xvfb, the game in its window with --show
// and --record, its join address, the replay of the recording so far, and patient waiting.

const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const patience = 60000;

const sleep = (ms) => new Promise((resume) => setTimeout(resume, ms));

// Calls test every 50 ms until it gives something, for a minute (or as long as given) at most.
async function until(what, test, within = patience) {
  const deadline = Date.now() + within;
  for (;;) {
    const result = await test();
    if (result) return result;
    if (Date.now() > deadline) throw new Error(`waited ${within / 1000} s: ${what}`);
    await sleep(50);
  }
}

// Stops the test through skipOrFail when a tool it needs is not installed.
function needTools(tools, skipOrFail) {
  for (const tool of tools) {
    if (spawnSync('sh', ['-c', `command -v ${tool}`]).status !== 0) skipOrFail(`${tool} is not installed`);
  }
}

function startDisplay() {
  return new Promise((resolve, reject) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten',
                                  'tcp', '-noreset'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let number = '';
    server.stdio[3].on('data', (data) => {
      number += data.toString();
      if (number.includes('\n')) resolve({ server, display: ':' + number.trim() });
    });
    server.on('exit', () => reject(new Error('Xvfb did not start')));
  });
}

// The game in a window on a display of its own, serving a show on loopback and recording to
// recording, with more options if given; its join address once printed. stop() ends the game
// (if it still runs) and Xvfb.
async function startShow(gamePath, recording, options = []) {
  const { server: xvfb, display } = await startDisplay();
  const env = { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: 'dummy' };
  delete env.WAYLAND_DISPLAY;
  delete env.SDL_VIDEODRIVER;
  env.ASAN_OPTIONS = (env.ASAN_OPTIONS ? env.ASAN_OPTIONS + ':' : '') + 'detect_leaks=0';
  const game = spawn(gamePath, ['--window', '--show', '--show-address', '127.0.0.1', '--show-port',
                                '0', ...options, '--record', recording],
                     { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const show = { game, env, output: '', errors: '', exitStatus: null };
  game.stdout.on('data', (data) => { show.output += data; });
  game.stderr.on('data', (data) => { show.errors += data; });
  game.on('exit', (status) => { show.exitStatus = status; });
  show.stop = () => {
    if (show.exitStatus === null) game.kill();
    xvfb.kill();
  };
  try {
    show.url = await until('the join address on standard output', () => {
      if (show.exitStatus !== null) throw new Error(`the game ended (${show.exitStatus}): ${show.errors}`);
      return show.output.includes('\n') ? show.output.split('\n')[0] : null;
    });
    if (!/^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\/$/.test(show.url)) {
      throw new Error(`the address: ${show.url}`);
    }
  } catch (error) {
    show.stop();
    throw error;
  }
  return show;
}

// The waits of the replay of the recording as it stands, into a new folder under outputDir:
// { waits: [{ number, kind }], frames, ended }.
let replays = 0;
function replayRecording(replayPath, outputDir, recording) {
  const frames = path.join(outputDir, `replay-${++replays}`);
  const run = spawnSync(replayPath, ['--frames', frames, recording], { encoding: 'utf8' });
  if (run.status !== 0 && run.status !== 3) {
    throw new Error(`the replay of the recording fails (${run.status}): ${run.stderr}`);
  }
  const lines = run.stdout.split('\n').filter(Boolean).map((line) => line.split(' '));
  const waits = lines.filter((line) => line[0] !== 'end')
    .map((line) => ({ number: Number(line[0]), kind: line[1] }));
  return { waits, frames, ended: run.status === 0 };
}

const frameFile = (frames, number, ending = 'png') =>
  path.join(frames, `${String(number).padStart(4, '0')}.${ending}`);

module.exports = { patience, sleep, until, needTools, startShow, replayRecording, frameFile };
