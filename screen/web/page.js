// The page around the game: the canvas, the queue of typed keys, the beep, fullscreen and the
// line offering a new game at the end. web_platform.cpp calls into warenwettePage.
var warenwettePage = (function () {
  'use strict';

  var keys = [];
  var keyWaiters = [];
  var audio = null;
  var ended = false;
  var canvas = null;
  var context = null;
  var image = null;
  var failedText = 'Das Programm ist abgebrochen.';

  function element(id) { return document.getElementById(id); }

  function startAudio() {
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    try {
      if (audio === null) audio = new AudioContextType();
      if (audio.state === 'suspended') audio.resume();
    } catch (error) {
      audio = null;
    }
  }

  function toggleFullscreen() {
    var root = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (root.requestFullscreen) {
      root.requestFullscreen().catch(function () {});
    }
  }

  function newGame() { window.location.reload(); }

  function wakeWaiters() {
    var waiting = keyWaiters;
    keyWaiters = [];
    waiting.forEach(function (resume) { resume(); });
  }

  function onKeyDown(event) {
    var action = warenwetteKeys.fromEvent(event);
    if (action === null) return;
    event.preventDefault();
    event.stopPropagation();
    startAudio();
    if (action.action === 'fullscreen') {
      if (!event.repeat) toggleFullscreen();
    } else if (ended) {
      if (action.action === 'key' && event.key === 'Enter' && !event.repeat) newGame();
    } else if (action.action === 'key') {
      keys.push(warenwetteKeys.encode(action));
      wakeWaiters();
    }
  }

  function showEnd(text) {
    ended = true;
    keys = [];
    element('screen').classList.add('ended');
    var line = element('end');
    if (text) element('end-text').textContent = text;
    line.hidden = false;
  }

  window.addEventListener('keydown', onKeyDown, true);
  // A program that stops on an error it did not catch ends the page like its own end.
  window.addEventListener('error', function () { if (!ended) showEnd(failedText); });
  window.addEventListener('unhandledrejection', function () { if (!ended) showEnd(failedText); });
  window.addEventListener('DOMContentLoaded', function () {
    element('fullscreen').addEventListener('click', function (event) {
      event.currentTarget.blur();
      toggleFullscreen();
    });
    element('new-game').addEventListener('click', function (event) {
      event.preventDefault();
      newGame();
    });
  });

  return {
    open: function () {
      canvas = element('screen');
      context = canvas.getContext('2d', { alpha: false });
      image = context.createImageData(canvas.width, canvas.height);
      canvas.focus();
    },
    close: function () { showEnd(null); },
    fail: function () { if (!ended) showEnd(failedText); },
    show: function (rgba) {
      if (context === null) return;
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    takeKey: function () { return keys.length > 0 ? keys.shift() : -1; },
    discardKeys: function () { keys = []; },
    keyArrival: function () {
      return new Promise(function (resume) { keyWaiters.push(resume); });
    },
    centisecondsSinceMidnight: function () {
      var now = new Date();
      var seconds = (now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds();
      return seconds * 100 + Math.floor(now.getMilliseconds() / 10);
    },
    beep: function () {
      if (audio === null || audio.state !== 'running') return;
      var oscillator = audio.createOscillator();
      var gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = 800;
      gain.gain.value = 0.08;
      oscillator.connect(gain);
      gain.connect(audio.destination);
      var now = audio.currentTime;
      oscillator.start(now);
      oscillator.stop(now + 0.12);
    },
  };
})();

// Nothing to print; a crash ends the page the same way the program's end does.
Module['print'] = function () {};
Module['printErr'] = function (text) { console.error(text); };
Module['onAbort'] = function () { warenwettePage.fail(); };
