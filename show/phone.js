// The phone's side of a show: the live picture from the program, the line that says whose turn
// it is, the seats, and the typing (the browser page's own, text_input.js) sent as the page's
// key numbers. The connection comes back by itself after a screen lock, a lost network or a
// reload, with the seat token kept in the browser's storage.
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
  var pingEvery = 3000, retryAfter = 1000;
  // As the program allows: at most this many keys a second. It allows bursts of as many, but
  // the phone sends half of that at once: a message that the network or the server's thread
  // holds up brings the next one closer on the server's clock, which must not make it a flood.
  var keyRate = 100, keyBurst = 50;

  var context = null, image = null, input = null;
  var socket = null, pinger = null, ended = false;
  var status = null;
  var line = '';  // the game's line as this connection told it
  var waiting = [];  // key numbers not yet sent
  var allowance = keyBurst, allowanceAt = 0, sendTimer = null;
  var storageKey = 'warenwette-seat ' + location.pathname;

  function element(id) { return document.getElementById(id); }

  function token() {
    try { return localStorage.getItem(storageKey); } catch (error) { return null; }
  }

  function keepToken(value) {
    try { localStorage.setItem(storageKey, value); } catch (error) { /* private mode */ }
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

  function turnText(state) {
    if (state.seat === 0) {
      return state.input === 'line' && state.player > 0 ? 'Sie schauen zu. Spieler ' +
        state.player + ' ist dran.' : 'Sie schauen zu.';
    }
    if (state.input === 'line' && state.player === 0) return 'Alle dürfen antworten.';
    if (state.input === 'line' && state.player === state.seat) return 'Sie sind dran!';
    if (state.input === 'line') return 'Spieler ' + state.player + ' ist dran.';
    if (state.input === 'key') return 'Weiter mit j: jeder Spieler darf.';
    return 'Bitte warten …';
  }

  function showStatus(state) {
    status = state;
    keepToken(state.token);
    var turn = element('turn');
    var text = turnText(state);
    turn.textContent = state.refused ? 'Nicht Ihr Zug. ' + text : text;
    turn.classList.toggle('refused', state.refused);
    Array.prototype.forEach.call(document.querySelectorAll('#seats button'), function (button) {
      var seat = Number(button.getAttribute('data-seat'));
      button.setAttribute('aria-pressed', seat === state.seat ? 'true' : 'false');
      button.disabled = seat !== 0 && seat !== state.seat && state.free.indexOf(seat) < 0;
    });
  }

  function send(text) {
    if (socket !== null && socket.readyState === WebSocket.OPEN) socket.send(text);
  }

  // Keys go out at once while the rate allows, the rest a little later: a paste is paced.
  function sendKeys() {
    sendTimer = null;
    var now = Date.now();
    allowance = Math.min(keyBurst, allowance + (now - allowanceAt) * keyRate / 1000);
    allowanceAt = now;
    var count = Math.min(waiting.length, Math.floor(allowance));
    if (count > 0 && socket !== null && socket.readyState === WebSocket.OPEN) {
      socket.send('keys ' + waiting.splice(0, count).join(' '));
      allowance -= count;
    }
    if (waiting.length > 0) sendTimer = setTimeout(sendKeys, 100);
  }

  function onKey(kind, value) {
    if (ended) return;
    waiting.push(warenwetteKeys.encode({ kind: kind, value: value }));
    if (sendTimer === null) sendKeys();
  }

  function showEnd() {
    ended = true;
    element('screen').classList.add('ended');
    element('end').hidden = false;
    element('turn').textContent = 'Spielende.';
  }

  function connect() {
    socket = new WebSocket('ws://' + location.host + location.pathname + 'ws');
    socket.binaryType = 'arraybuffer';
    socket.onopen = function () {
      // A new connection tells the line from an empty field.
      line = '';
      input.showLine(line, 0);
      var kept = token();
      socket.send(kept ? 'hello ' + kept : 'hello');
      pinger = setInterval(function () { send('ping'); }, pingEvery);
    };
    socket.onmessage = function (event) {
      if (typeof event.data !== 'string') return showPicture(new Uint8Array(event.data));
      var message = JSON.parse(event.data);
      // The field holds the game's line where this phone may type into it, as the page's does;
      // each message says what changed of it.
      if (message.hasOwnProperty('keep')) {
        line = line.slice(0, message.keep) + message.end;
        input.showLine(line, message.caret);
      } else if (message.hasOwnProperty('seat')) {
        showStatus(message);
      }
    };
    socket.onclose = function (event) {
      clearInterval(pinger);
      socket = null;
      if (event.code === 1001 && event.reason === 'end') return showEnd();
      if (!ended) {
        element('turn').textContent = 'Verbinden …';
        setTimeout(connect, retryAfter);
      }
    };
  }

  // The picture as large as the page leaves room for, at 4:3.
  function layout() {
    var view = window.visualViewport || { width: window.innerWidth, height: window.innerHeight };
    var stage = element('stage');
    stage.style.height = view.height + 'px';
    var used = element('turn').offsetHeight + element('touch-keys').offsetHeight +
      element('seats').offsetHeight;
    var pictureWidth = Math.max(0, Math.min(view.width, (view.height - used) * 4 / 3));
    var frame = element('picture');
    frame.style.width = pictureWidth + 'px';
    frame.style.height = pictureWidth * 3 / 4 + 'px';
  }

  window.addEventListener('DOMContentLoaded', function () {
    var canvas = element('screen');
    context = canvas.getContext('2d', { alpha: false });
    image = context.createImageData(width, height);
    input = warenwetteTextInput.create({
      field: element('field'), buttons: element('touch-keys'), onKey: onKey,
    });
    element('picture').addEventListener('click', function () { input.focus(); });
    Array.prototype.forEach.call(document.querySelectorAll('#seats button'), function (button) {
      button.addEventListener('click', function () {
        send('seat ' + button.getAttribute('data-seat'));
      });
    });
    window.addEventListener('resize', layout);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
    layout();
    connect();
  });

  return { status: function () { return status; } };
})();
