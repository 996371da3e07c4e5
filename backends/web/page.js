// The page around the game: the canvas, the queue of typed keys (the typing itself is
// text_input.js), the layout, the beep, the screen reader's line, fullscreen, the host's own
// prize list, and the line offering a new game and the game's recording at the end. web_platform.cpp calls into
// warenwettePage.
var warenwettePage = (function () {
  'use strict';

  var keys = [];
  var keyWaiters = [];
  var audio = null;
  var audioUnavailable = false;
  var audioResuming = false;
  var ended = false;
  var recording = '';
  var input = null;
  var canvas = null;
  var context = null;
  var image = null;
  var failedText = 'Das Programm ist abgebrochen.';
  var touchQuery = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  var calmQuery = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  // A prize list chosen waits for the next game in the session's storage; a list that can be
  // played is kept in the browser's until the player goes back to the game's own prizes.
  var chosenPrizesKey = 'warenwette.chosenPrizes';
  var keptPrizesKey = 'warenwette.prizes';
  var prizeFileLimit = (1 << 20) + 1;
  var prizeItems = null;
  var prizeNote = null;

  function element(id) { return document.getElementById(id); }

  // Sound may start only inside a gesture of the player; browsers warn about every other try,
  // and a resume that never settles (no sound device) must not be asked for again.
  function startAudio() {
    if (audioUnavailable || audioResuming) return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    try {
      if (audio === null) audio = new AudioContextType();
    } catch (error) {
      audioUnavailable = true;
      return;
    }
    if (audio.state !== 'suspended') return;
    audioResuming = true;
    audio.resume().then(function () { audioResuming = false; }, function () {
      audioResuming = false;
    });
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

  // A stored list, by its quoted names (the compiler that shrinks the page would rename others).
  function storedList(storage, key) {
    try {
      var list = JSON.parse(window[storage].getItem(key) || 'null');
      return list && typeof list['name'] === 'string' ? list : null;
    } catch (error) {
      return null;
    }
  }

  // What the program reads of the lists, by number: the chosen file's bytes and name, the kept
  // list's lines and name; the chosen file is taken out of storage once read.
  function readPrizeItems() {
    if (prizeItems !== null) return prizeItems;
    var chosen = storedList('sessionStorage', chosenPrizesKey);
    try { window.sessionStorage.removeItem(chosenPrizesKey); } catch (error) {}
    var kept = storedList('localStorage', keptPrizesKey);
    var text = function (value) { return new TextEncoder().encode(String(value)); };
    var bytes = function (base64) {
      try {
        return Uint8Array.from(atob(String(base64)), function (c) { return c.charCodeAt(0); });
      } catch (error) {
        return null;
      }
    };
    prizeItems = [chosen && bytes(chosen['data']), chosen && text(chosen['name']),
                  kept && text(kept['lines']), kept && text(kept['name'])];
    return prizeItems;
  }

  // Reads up to one byte past the limit of the file chosen, for the program to check at the
  // start of the next game.
  function choosePrizes(file) {
    file.slice(0, prizeFileLimit).arrayBuffer().then(function (buffer) {
      var data = new Uint8Array(buffer);
      var binary = '';
      for (var at = 0; at < data.length; at += 0x8000) {
        binary += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
      }
      try {
        window.sessionStorage.setItem(chosenPrizesKey,
          JSON.stringify({ 'name': file.name.slice(0, 255), 'data': btoa(binary) }));
      } catch (error) {
        showPrizeMessages('Der Browser l\u00e4sst die Seite die Datei nicht ablegen.');
        return;
      }
      newGame();
    }, function () {
      showPrizeMessages('Die Datei ' + file.name + ' kann nicht gelesen werden.');
    });
  }

  function resetPrizes() {
    try { window.localStorage.removeItem(keptPrizesKey); } catch (error) {}
    newGame();
  }

  function showPrizeMessages(text) {
    var box = element('prize-messages');
    box.textContent = '';
    text.split('\n').filter(Boolean).forEach(function (line) {
      var paragraph = document.createElement('p');
      paragraph.textContent = line;
      box.appendChild(paragraph);
    });
    box.hidden = box.childNodes.length === 0;
  }

  // Which list is in play: on the page, and said before the first wait's text.
  function showPrizesInPlay(name, count) {
    var own = name !== '';
    var prizes = count === 1 ? ' Preis' : ' Preise';
    element('prizes-status').textContent = own ? count + prizes + ': ' + name : '45 Spielpreise';
    element('prizes-status').title = own ? count + prizes + ' aus ' + name : 'Die 45 Preise des Spiels';
    element('prizes-reset').hidden = !own;
    prizeNote = own ? 'Es gilt die Preisliste ' + name + ' mit ' + count +
                      (count === 1 ? ' Preis.' : ' Preisen.')
                    : 'Es gelten die 45 Preise des Spiels.';
  }

  // The recording of the game as a file to save: made here, from what the game has recorded.
  function saveRecording() {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([recording], { type: 'text/plain;charset=utf-8' }));
    link.download = 'warenwette-aufnahme.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    var address = link.href;
    setTimeout(function () { URL.revokeObjectURL(address); }, 60000);
  }

  function wakeWaiters() {
    var waiting = keyWaiters;
    keyWaiters = [];
    waiting.forEach(function (resume) { resume(); });
  }

  var enterKey = warenwetteKeys.encode(warenwetteKeys.named('Enter'));

  // Hands a game key to the program; after the end only Enter counts, for a new game.
  function typeKey(kind, value, repeat) {
    var typed = warenwetteKeys.encode({ kind: kind, value: value });
    if (ended) {
      if (typed === enterKey && !repeat) newGame();
      return;
    }
    keys.push(typed);
    wakeWaiters();
  }

  // The typing starts with whichever comes first, the page's load or the program's start.
  function typing() {
    if (input === null) {
      input = warenwetteTextInput.create({
        field: element('field'), buttons: element('touch-keys'), onKey: typeKey,
        onCommand: function (name, repeat) { if (name === 'fullscreen' && !repeat) toggleFullscreen(); },
        onGesture: startAudio,
      });
    }
    return input;
  }

  function focusField() { typing().focus(); }

  // The layout: the 4:3 picture as large as the visible part of the page allows (above an
  // on-screen keyboard too), in whole device pixels, with room for the page's buttons and,
  // on touch devices, the touch buttons below or beside it.
  function isTouch() { return touchQuery !== null && touchQuery.matches; }

  // The touch buttons as a grid of rows x columns of at least minimum pixels.
  function touchGrid(count, length, minimum, across) {
    var perLine = Math.max(1, Math.min(count, Math.floor(length / minimum)));
    var lines = Math.ceil(count / perLine);
    perLine = Math.ceil(count / lines);
    return across ? { rows: lines, columns: perLine } : { rows: perLine, columns: lines };
  }

  function layoutTouch(width, height, count) {
    var gap = 6;
    var below = touchGrid(count, width - 2 * gap, 52, true);
    var belowHeight = below.rows * 52 + (below.rows + 1) * gap;
    var beside = touchGrid(count, height - 2 * gap, 48, false);
    var besideWidth = beside.columns * 72 + (beside.columns + 1) * gap;
    var underPicture = warenwettePicture.fit(width, height - belowHeight);
    var byPicture = warenwettePicture.fit(width - besideWidth, height);
    if (underPicture.width >= byPicture.width) {
      return { picture: underPicture, grid: below, width: width, height: belowHeight,
               column: true };
    }
    return { picture: byPicture, grid: beside, width: besideWidth, height: height, column: false };
  }

  // On a desktop the buttons sit at the top right: the picture leaves them room beside or above.
  function layoutDesktop(width, height) {
    var button = element('page-buttons').getBoundingClientRect();
    var room = 8;
    var beside = warenwettePicture.fit(width - 2 * (button.width + 2 * room), height);
    var below = warenwettePicture.fit(width, height - 2 * (button.height + 2 * room));
    var full = warenwettePicture.fit(width, height);
    if (width - full.width >= 2 * (button.width + 2 * room) ||
        height - full.height >= 2 * (button.height + 2 * room)) {
      return full;
    }
    return beside.width >= below.width ? beside : below;
  }

  // The page's own buttons, fullscreen (where the browser has it) and whole pixels: among the
  // touch buttons on a touch device, at the top right otherwise.
  function placePageButtons(touchKeys, touch) {
    var fullscreen = element('fullscreen');
    fullscreen.hidden = !document.documentElement.requestFullscreen ||
                        document.fullscreenEnabled === false;
    element('whole-pixels').setAttribute('aria-pressed',
                                         warenwettePicture.wantsWholePixels() ? 'true' : 'false');
    var place = touch ? touchKeys : element('page-buttons');
    [fullscreen, element('whole-pixels')].forEach(function (button) {
      if (button.parentNode !== place) place.appendChild(button);
    });
  }

  function placeTouchKeys(stage, touchKeys, box) {
    var placed = layoutTouch(box.width, box.height,
                             touchKeys.querySelectorAll('button:not([hidden])').length);
    stage.style.flexDirection = placed.column ? 'column' : 'row';
    // By their CSS names: the compiler that shrinks the page does not know these properties.
    touchKeys.style.setProperty('grid-template-rows', 'repeat(' + placed.grid.rows + ', 1fr)');
    touchKeys.style.setProperty('grid-template-columns',
                                'repeat(' + placed.grid.columns + ', 1fr)');
    touchKeys.style.width = placed.width + 'px';
    touchKeys.style.height = placed.height + 'px';
    return placed.picture;
  }

  function layout() {
    var stage = element('stage');
    var touchKeys = element('touch-keys');
    var touch = isTouch();
    var box = warenwettePicture.followViewport(stage);
    placePageButtons(touchKeys, touch);
    document.body.classList.toggle('touch', touch);
    var picture = touch ? placeTouchKeys(stage, touchKeys, box)
                        : layoutDesktop(box.width, box.height);
    if (!touch) stage.style.flexDirection = '';
    warenwettePicture.place(element('picture'), picture);
  }

  function listenToLayout() {
    var again = function () { layout(); };
    window.addEventListener('resize', again);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', again);
      window.visualViewport.addEventListener('scroll', again);
    }
    if (touchQuery !== null && touchQuery.addEventListener) {
      touchQuery.addEventListener('change', again);
    }
    document.addEventListener('fullscreenchange', again);
    layout();
  }

  // The end of the game, the program's or an error's: the last picture dimmed, and the line
  // that offers a new game. Everything the page shows at the end is set up here.
  function showEnd(text) {
    ended = true;
    keys = [];
    element('screen').classList.add('ended');
    var line = element('end');
    if (text) element('end-text').textContent = text;
    line.hidden = false;
    sayLines([line.textContent.replace(/\s+/g, ' ').trim()]);
  }

  function sayLines(lines) {
    var spoken = element('spoken');
    lines.forEach(function (text) {
      var line = document.createElement('p');
      line.textContent = text;
      spoken.appendChild(line);
    });
  }

  // What the screen reader hears: the text the last wait added, and the field's question.
  function speak(news, question) {
    if (news) {
      element('spoken').textContent = '';
      sayLines((prizeNote ? [prizeNote] : []).concat(news.split('\n')));
      prizeNote = null;
    }
    if (question) element('field').setAttribute('aria-label', question);
  }

  // A program that stops on an error it did not catch ends the page like its own end.
  window.addEventListener('error', function () { if (!ended) showEnd(failedText); });
  window.addEventListener('unhandledrejection', function () { if (!ended) showEnd(failedText); });
  window.addEventListener('DOMContentLoaded', function () {
    element('fullscreen').addEventListener('click', function (event) {
      event.currentTarget.blur();
      toggleFullscreen();
      focusField();
    });
    element('whole-pixels').addEventListener('click', function (event) {
      event.currentTarget.blur();
      warenwettePicture.toggleWholePixels();
      layout();
      focusField();
    });
    element('prizes').addEventListener('click', function (event) {
      event.currentTarget.blur();
      element('prizes-file').click();
    });
    element('prizes-file').addEventListener('change', function (event) {
      var files = event.currentTarget.files;
      if (files && files.length > 0) choosePrizes(files[0]);
      focusField();
    });
    element('prizes-reset').addEventListener('click', function (event) {
      event.currentTarget.blur();
      resetPrizes();
    });
    element('new-game').addEventListener('click', function (event) {
      event.preventDefault();
      newGame();
    });
    element('save-recording').addEventListener('click', function (event) {
      event.preventDefault();
      saveRecording();
    });
    typing();
    listenToLayout();
    // A click or tap anywhere on the page goes on typing into the game.
    element('stage').addEventListener('pointerdown', function () { startAudio(); });
    element('stage').addEventListener('click', focusField);
  });

  return {
    open: function () {
      canvas = element('screen');
      context = canvas.getContext('2d', { alpha: false });
      image = context.createImageData(canvas.width, canvas.height);
      focusField();
    },
    close: function () { showEnd(null); },
    fail: function () { if (!ended) showEnd(failedText); },
    draw: function (rgba) {
      if (context === null) return;
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    speak: speak,
    calm: function () { return calmQuery !== null && calmQuery.matches; },
    showLine: function (text, caret, insert) { typing().showLine(text, caret, insert); },
    record: function (text) { recording += text; },
    prizeItemSize: function (item) {
      var piece = readPrizeItems()[item];
      return piece ? piece.length : -1;
    },
    prizeItemCopy: function (item, heap, into, size) {
      var piece = readPrizeItems()[item];
      if (piece) heap.set(piece.subarray(0, size), into);
    },
    keepPrizes: function (name, lines) {
      try {
        window.localStorage.setItem(keptPrizesKey, JSON.stringify({ 'name': name, 'lines': lines }));
      } catch (error) {}
    },
    showPrizeMessages: showPrizeMessages,
    showPrizesInPlay: showPrizesInPlay,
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
// The WebAssembly is in the page itself: compile it from its bytes. The runtime would first try
// to fetch its data: address, which the page's policy forbids (and reports) as a connection.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(function (result) {
    receiveInstance(result.instance, result.module);
  }, function (reason) {
    abort(reason);
  });
  return {};
};
