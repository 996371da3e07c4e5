// The phone's side of a show: the live picture from the program, the line that says whose turn
// it is, the game's question, the line being edited and the last result as large text, the
// seats, and the typing (the browser page's own, text_input.js) sent as the page's key numbers.
// The connection comes back by itself after a screen lock, a lost network or a reload, with the
// seat token kept in the browser's storage, or in the page's own memory where the browser keeps
// no storage for it.
var warenwettePhone = (function () {
  'use strict';

  var palette = [
    [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
    [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
    [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
    [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
  ];
  var width = 320, height = 200, cell = 8, columns = 40;
  var wholePicture = 1, cells = 2, scrolledCells = 3;
  var scrollingRows = 24;  // text rows 1..24 scroll, row 25 never does
  // The program answers every ping at once: a second and a half without a word from it is a
  // lost connection, which the phone says and opens again.
  var pingEvery = 1000, lostAfter = 1500, openWithin = 2000, retryAfter = 1000;
  var hintFor = 4000;
  // As the program allows: at most this many keys a second. It allows bursts of as many, but
  // the phone sends half of that at once: a message that the network or the server's thread
  // holds up brings the next one closer on the server's clock, which must not make it a flood.
  var keyRate = 100, keyBurst = 50;
  // Below this height (CSS pixels) the picture gives its place to the text; below the other the
  // seats give theirs (a landscape phone with its keyboard open).
  var smallestPicture = 90, shortPage = 260, narrowestPanel = 200;
  var waitHint = 'Bitte warten …';

  var context = null, image = null, input = null;
  var socket = null, pinger = null, lostTimer = null, ended = false;
  var online = false;  // this connection has told the phone its status
  var lost = false;    // the phone says the connection is lost
  var status = null;
  var words = { said: '', asked: '', result: '' };
  var line = '', caret = 0, insert = false;  // the game's line as this connection told it
  var waiting = [];     // keys for this connection not yet sent, as {kind, value}
  var held = [], heldFor = -1;  // keys typed while the connection was lost, and for which entry
  var endedEntry = -1;  // the game's entry whose Enter (or "j") this phone has sent
  var allowance = keyBurst, allowanceAt = 0, sendTimer = null, hintTimer = null;
  var refusedText = '';  // what the keys refused while the hint shows would have typed
  var storageKey = 'warenwette-seat ' + location.pathname;
  var keptToken = null;  // for as long as the tab lives
  var confirmed = null;  // what the open confirmation does on "Ja"

  function element(id) { return document.getElementById(id); }

  function token() {
    try { return localStorage.getItem(storageKey) || keptToken; } catch (error) { return keptToken; }
  }

  function keepToken(value) {
    keptToken = value;
    try { localStorage.setItem(storageKey, value); } catch (error) { /* no storage for this site */ }
  }

  function setPixel(x, y, colour) {
    var at = 4 * (y * width + x);
    var rgb = palette[colour];
    image.data[at] = rgb[0];
    image.data[at + 1] = rgb[1];
    image.data[at + 2] = rgb[2];
    image.data[at + 3] = 255;
  }

  // The cells of a picture message from this byte on: each its number and 32 bytes of pixels.
  function showCells(bytes, start) {
    for (var at = start; at + 34 <= bytes.length; at += 34) {
      var number = bytes[at] | (bytes[at + 1] << 8);
      var left = (number % columns) * cell, top = Math.floor(number / columns) * cell;
      for (var k = 0; k < 32; ++k) {
        var x = left + (k % 4) * 2, y = top + Math.floor(k / 4);
        setPixel(x, y, bytes[at + 2 + k] >> 4);
        setPixel(x + 1, y, bytes[at + 2 + k] & 15);
      }
    }
  }

  // The scrolling rows moved up by this many text rows, black coming in below them.
  function scrollUp(rows) {
    var shift = 4 * width * cell * rows, end = 4 * width * cell * scrollingRows;
    image.data.copyWithin(0, shift, end);
    for (var y = (scrollingRows - rows) * cell; y < scrollingRows * cell; ++y) {
      for (var x = 0; x < width; ++x) setPixel(x, y, 0);
    }
  }

  // The program's picture message: the whole picture, the cells that changed, or a scroll and
  // the cells that changed after it.
  function showPicture(bytes) {
    if (bytes[0] === wholePicture && bytes.length === 1 + width * height / 2) {
      for (var i = 1; i < bytes.length; ++i) {
        var pixel = 2 * (i - 1);
        setPixel(pixel % width, Math.floor(pixel / width), bytes[i] >> 4);
        setPixel(pixel % width + 1, Math.floor(pixel / width), bytes[i] & 15);
      }
    } else if (bytes[0] === cells) {
      showCells(bytes, 1);
    } else if (bytes[0] === scrolledCells && bytes[1] >= 1 && bytes[1] < scrollingRows) {
      scrollUp(bytes[1]);
      showCells(bytes, 2);
    }
    context.putImageData(image, 0, 0);
  }

  // A player by the name entered, else by number.
  function nameOf(state, player) {
    return state.names[player - 1] || 'Spieler ' + player;
  }

  function turnText(state) {
    var whose = state.input !== 'none' && state.player > 0 ? nameOf(state, state.player) +
      ' ist dran.' : '';
    if (state.seat === 0) return 'Sie schauen zu.' + (whose ? ' ' + whose : '');
    if (state.players > 0 && state.seat > state.players) {
      return 'Sie schauen diesem Spiel zu: es spielen ' + state.players + '.' +
        (whose ? ' ' + whose : '');
    }
    if (state.input === 'none') return waitHint;
    if (state.player === state.seat) {
      var name = state.names[state.seat - 1];
      return (name ? 'Sie sind dran, ' + name + '!' : 'Sie sind dran!') +
        (state.input === 'key' ? ' Weiter mit j.' : '');
    }
    if (whose) return whose;
    return state.input === 'line' ? 'Alle dürfen antworten.' : 'Weiter mit j: jeder Spieler darf.';
  }

  // The turn line: whose turn it is, after a refusal in red; a lost connection instead.
  function showTurn(refused) {
    var turn = element('turn');
    if (ended) return;
    turn.classList.toggle('lost', lost);
    turn.classList.toggle('refused', !lost && refused);
    if (lost) turn.textContent = 'Verbindung verloren';
    else if (status !== null) turn.textContent = (refused ? 'Nicht Ihr Zug. ' : '') + turnText(status);
  }

  // A hint for keys that went nowhere: "Bitte warten …", with what they would have typed.
  function showHint(keys) {
    refusedText += keys.filter(function (key) { return key.kind === warenwetteKeys.kinds.character; })
      .map(function (key) { return String.fromCodePoint(key.value); }).join('');
    var hint = element('hint');
    hint.textContent = refusedText.trim() === '' ? waitHint : waitHint + ' Nicht getippt: ' + refusedText;
    hint.hidden = false;
    clearTimeout(hintTimer);
    hintTimer = setTimeout(function () {
      hint.hidden = true;
      refusedText = '';
    }, hintFor);
  }

  // The field holds the game's line where this phone types it, else nothing: also after keys
  // the game or the phone refused.
  function keepFieldTrue() { input.showLine(line, caret, insert); }

  // What the game asks, the line being edited with its caret, and the last result.
  function showController() {
    var asking = status !== null && status.input !== 'none' && !ended;
    element('asked').textContent = asking ? words.asked : '';
    var typing = status !== null && status.typing && status.input === 'line' && !ended;
    var shown = element('line');
    shown.hidden = !typing;
    shown.classList.toggle('insert', insert);
    shown.classList.toggle('overwrite', !insert);
    element('before-caret').textContent = line.slice(0, caret);
    // At the end of the line the caret stands on a blank that no line end takes away.
    element('caret').textContent = caret < line.length ? line[caret] : '\u00a0';
    element('after-caret').textContent = line.slice(caret + 1);
    element('result').textContent = words.result;
    element('field').setAttribute('aria-label', typing && words.asked ? words.asked : 'Eingabe');
  }

  // What the screen reader hears, as the browser page says it: the rows the wait added.
  function sayWords(message) {
    words = message;
    if (message.said) {
      var spoken = element('spoken');
      spoken.textContent = '';
      message.said.split('\n').forEach(function (text) {
        var said = document.createElement('p');
        said.textContent = text;
        spoken.appendChild(said);
      });
    }
  }

  function showStatus(state) {
    var first = !online;
    status = state;
    online = true;
    if (first) lost = false;
    keepToken(state.token);
    showTurn(state.refused);
    Array.prototype.forEach.call(document.querySelectorAll('#seats button'), function (button) {
      var seat = Number(button.getAttribute('data-seat'));
      button.setAttribute('aria-pressed', seat === state.seat ? 'true' : 'false');
      button.disabled = seat !== 0 && seat !== state.seat && state.free.indexOf(seat) < 0 &&
        state.take.indexOf(seat) < 0;
    });
    if (first) typeHeldKeys();
  }

  // Asks before what cannot be undone from this phone alone; "Ja" does it.
  function askFirst(question, action) {
    confirmed = action;
    element('confirm-question').textContent = question;
    element('confirm').hidden = false;
    element('confirm-yes').focus();
  }

  function answerConfirmation(yes) {
    element('confirm').hidden = true;
    var action = confirmed;
    confirmed = null;
    if (yes && action) action();
  }

  function sendSeatRequest(text) {
    if (socket !== null && online) socket.send(text);
  }

  // A free seat at once; watching, or a seat whose phone is long gone, once confirmed.
  function chooseSeat(seat) {
    if (status === null || seat === status.seat) return;
    if (seat === 0) {
      return askFirst('Wirklich zuschauen? Ihr Platz wird frei.', function () {
        sendSeatRequest('seat 0');
      });
    }
    if (status.take.indexOf(seat) >= 0) {
      return askFirst('Das Handy von ' + nameOf(status, seat) + ' ist seit einer Minute fort. ' +
        'Den Platz übernehmen?', function () { sendSeatRequest('take ' + seat); });
    }
    sendSeatRequest('seat ' + seat);
  }

  // Whether a key ends what the game asks: Enter a line, "j" a wait for it.
  function endsInput(key) {
    var kinds = warenwetteKeys.kinds;
    if (status.input === 'line') return key.kind === kinds.control && key.value === 13;
    return status.input === 'key' && key.kind === kinds.character && key.value === 106;
  }

  // A key for the game, now that the phone may type: after this phone's Enter only the next
  // request of the game takes keys again; the rest is refused with the hint.
  function takeKey(key) {
    if (endedEntry === status.entry) return false;
    waiting.push(key);
    if (endsInput(key)) endedEntry = status.entry;
    return true;
  }

  // Keys typed while the connection was lost go out if it is still this phone's turn.
  function typeHeldKeys() {
    var keys = held;
    held = [];
    if (keys.length === 0) return;
    var refused = keys;
    if (status.typing && status.entry === heldFor) {
      refused = keys.filter(function (key) { return !takeKey(key); });
      sendKeys();
    }
    if (refused.length > 0) {
      showHint(refused);
      keepFieldTrue();
    }
  }

  // Keys go out at once while the rate allows, the rest a little later: a paste is paced.
  function sendKeys() {
    sendTimer = null;
    if (!online) return;
    var now = Date.now();
    allowance = Math.min(keyBurst, allowance + (now - allowanceAt) * keyRate / 1000);
    allowanceAt = now;
    var count = Math.min(waiting.length, Math.floor(allowance));
    if (count > 0) {
      socket.send('keys ' + waiting.splice(0, count).map(warenwetteKeys.encode).join(' '));
      allowance -= count;
    }
    if (waiting.length > 0) sendTimer = setTimeout(sendKeys, 100);
  }

  function onKey(kind, value) {
    if (ended) return;
    var key = { kind: kind, value: value };
    if (!online) {
      // Kept for the turn it was typed in, until the connection is back.
      if (status !== null) held.push(key);
      else showHint([key]);
      return;
    }
    if (status.typing && takeKey(key)) {
      if (sendTimer === null) sendKeys();
      return;
    }
    // Not this phone's turn (the program would refuse it too), or its entry is done.
    var otherTurn = status.input === 'line' && !status.typing;
    if (otherTurn) showTurn(true);
    else showHint([key]);
    keepFieldTrue();
  }

  function showEnd() {
    ended = true;
    element('screen').classList.add('ended');
    element('end').hidden = false;
    element('turn').textContent = 'Spielende.';
    element('turn').classList.remove('lost', 'refused');
    showController();
  }

  // The connection is gone: said on the turn line, what was not sent kept for the next one.
  function goOffline() {
    if (online && status !== null) heldFor = status.entry;
    online = false;
    held = waiting.concat(held);
    waiting = [];
    clearInterval(pinger);
    clearTimeout(lostTimer);
    if (status !== null && !ended) {
      lost = true;
      showTurn(false);
    }
  }

  // Drops this connection and opens a new one.
  function reconnect(after) {
    var old = socket;
    socket = null;
    if (old !== null) {
      old.onopen = old.onmessage = old.onclose = null;
      old.close();
    }
    goOffline();
    if (!ended) setTimeout(connect, after);
  }

  // A word from the program: the connection lives on for a while.
  function heard() {
    clearTimeout(lostTimer);
    lostTimer = setTimeout(function () { reconnect(0); }, lostAfter);
  }

  function connect() {
    var opened = socket = new WebSocket('ws://' + location.host + location.pathname + 'ws');
    socket.binaryType = 'arraybuffer';
    var openTimer = setTimeout(function () { if (socket === opened) reconnect(retryAfter); }, openWithin);
    socket.onopen = function () {
      clearTimeout(openTimer);
      // A new connection tells the line from an empty field.
      line = '';
      caret = 0;
      keepFieldTrue();
      var kept = token();
      opened.send(kept ? 'hello ' + kept : 'hello');
      pinger = setInterval(function () { opened.send('ping'); }, pingEvery);
      heard();
    };
    socket.onmessage = function (event) {
      heard();
      if (typeof event.data !== 'string') {
        showPicture(new Uint8Array(event.data));
      } else {
        var message = JSON.parse(event.data);
        // The field holds the game's line where this phone may type into it, as the page's does;
        // each message says what changed of it.
        if (message.hasOwnProperty('keep')) {
          line = line.slice(0, message.keep) + message.end;
          caret = message.caret;
          insert = message.insert === true;
        } else if (message.hasOwnProperty('seat')) {
          showStatus(message);
        } else if (message.hasOwnProperty('said')) {
          sayWords(message);
        }
        showController();
      }
      // After every message from the game the field holds its line.
      if (status !== null) keepFieldTrue();
    };
    socket.onclose = function (event) {
      clearTimeout(openTimer);
      if (event.code === 1001 && event.reason === 'end') {
        socket = null;
        goOffline();
        return showEnd();
      }
      reconnect(retryAfter);
    };
  }

  // Moves the buttons below the picture, or into the panel beside it.
  function arrange(beside) {
    var stage = element('stage'), buttons = element('buttons');
    stage.classList.toggle('beside', beside);
    var place = beside ? element('panel') : stage;
    if (buttons.parentNode !== place || place.lastElementChild !== buttons) place.appendChild(buttons);
  }

  // The height the panel's text and buttons need, with the controller at its smallest (it
  // scrolls beyond that).
  function textHeight() {
    var controller = element('controller');
    controller.style.flex = 'none';
    controller.style.height = '0px';
    var needed = 0;
    Array.prototype.forEach.call(element('panel').children, function (child) {
      needed += child.offsetHeight;
    });
    controller.style.flex = '';
    controller.style.height = '';
    return needed;
  }

  // The picture as large as what the text and the buttons leave, above them or beside them,
  // whichever gives the larger one; none where it would be too small to see.
  function layout() {
    var stage = element('stage'), panel = element('panel'), frame = element('picture');
    var box = warenwettePicture.followViewport(stage);
    element('whole-pixels').setAttribute('aria-pressed',
                                         warenwettePicture.wantsWholePixels() ? 'true' : 'false');
    stage.classList.toggle('short', box.height < shortPage);
    frame.style.width = frame.style.height = '0px';
    arrange(false);
    var above = warenwettePicture.fit(box.width,
                                      box.height - textHeight() - element('buttons').offsetHeight);
    var best = { picture: above, beside: false };
    if (box.width > box.height) {
      arrange(true);
      panel.style.flex = 'none';
      // The narrowest panel that holds the text and the buttons in the page's height.
      for (var side = narrowestPanel; side <= box.width - narrowestPanel; side += 16) {
        panel.style.width = side + 'px';
        if (textHeight() <= box.height) {
          var beside = warenwettePicture.fit(box.width - side, box.height);
          if (beside.height > best.picture.height) best = { picture: beside, beside: true };
          break;
        }
      }
      panel.style.flex = '';
      panel.style.width = '';
    }
    arrange(best.beside);
    if (best.picture.height < smallestPicture) {
      frame.style.width = frame.style.height = '0px';
      return;
    }
    warenwettePicture.place(frame, best.picture);
  }

  window.addEventListener('DOMContentLoaded', function () {
    var canvas = element('screen');
    context = canvas.getContext('2d', { alpha: false });
    image = context.createImageData(width, height);
    input = warenwetteTextInput.create({
      field: element('field'), buttons: element('touch-keys'), onKey: onKey,
    });
    // A tap anywhere but on a button goes on typing into the game.
    element('stage').addEventListener('click', function (event) {
      if (!event.target.closest('button')) input.focus();
    });
    Array.prototype.forEach.call(document.querySelectorAll('#seats button'), function (button) {
      button.addEventListener('click', function () {
        chooseSeat(Number(button.getAttribute('data-seat')));
      });
    });
    element('confirm-yes').addEventListener('click', function () { answerConfirmation(true); });
    element('confirm-no').addEventListener('click', function () { answerConfirmation(false); });
    element('whole-pixels').addEventListener('click', function () {
      warenwettePicture.toggleWholePixels();
      layout();
    });
    window.addEventListener('resize', layout);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', layout);
      window.visualViewport.addEventListener('scroll', layout);
    }
    layout();
    connect();
  });

  return { status: function () { return status; } };
})();
