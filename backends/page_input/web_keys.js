// How a keydown becomes one of the game's keys, on every keyboard layout: characters come from
// `key` (what the layout typed, umlauts included), the editing and extended keys from `key` and
// `code`, Ctrl with a letter gives its control code. Text that arrives as text (on-screen
// keyboards, input methods, dead keys, paste) becomes keys too. The program maps characters to
// code page 437.
var warenwetteKeys = (function () {
  'use strict';

  // Kinds as web_platform.cpp decodes them: kind * kindUnit + value.
  var kindUnit = 0x200000;
  var kinds = { character: 1, control: 2, extended: 3, altLetter: 4 };

  // The PC's scan codes of the extended keys (the ones platform/platform.h names). The tables'
  // names are quoted: they are looked up by the browser's key names, which a minifier must not
  // rename.
  var scanCodes = {
    'Home': 71, 'ArrowUp': 72, 'PageUp': 73, 'ArrowLeft': 75, 'ArrowRight': 77, 'End': 79,
    'ArrowDown': 80, 'PageDown': 81, 'Insert': 82, 'Delete': 83, 'F1': 59, 'F2': 60, 'F3': 61,
    'F4': 62, 'F5': 63, 'F6': 64, 'F7': 65, 'F8': 66, 'F9': 67, 'F10': 68, 'F11': 133, 'F12': 134,
  };
  var ctrlScanCodes = { 'ArrowLeft': 115, 'ArrowRight': 116, 'End': 117 };
  var ctrlBreakScan = 0;
  var controlCodes = { 'Enter': 13, 'Backspace': 8, 'Tab': 9, 'Escape': 27 };
  var ctrlEnterCode = 10;

  // What the page does with a key: hand it to the game, toggle fullscreen, swallow it so the
  // browser does not act on it, or leave it to the browser.
  function gameKey(kind, value) { return { action: 'key', kind: kind, value: value }; }
  var fullscreen = { action: 'fullscreen' };
  var swallow = { action: 'swallow' };

  function singleCharacter(key) {
    var characters = Array.from(key);
    return characters.length === 1 ? characters[0].codePointAt(0) : null;
  }

  // The letter A..Z of the key: the layout's letter if it types a Latin one, else the letter
  // printed at that place on a US keyboard (Cyrillic, Greek ... layouts).
  function latinLetter(event) {
    if (/^[a-zA-Z]$/.test(event.key)) return event.key.toUpperCase();
    var match = /^Key([A-Z])$/.exec(event.code || '');
    return match ? match[1] : null;
  }

  // The PC's Alt+letter codes follow the key's place on the keyboard, not its label.
  function placeLetter(event) {
    var match = /^Key([A-Z])$/.exec(event.code || '');
    return match ? match[1] : latinLetter(event);
  }

  // One of the actions above, or null when the key is the browser's (Cmd shortcuts, modifiers
  // alone, dead keys while they compose, keys the game has no use for).
  function fromEvent(event) {
    var key = event.key;
    if (event.isComposing || event.keyCode === 229 || event.metaKey || !key) return null;
    if (isPaste(event)) return null;
    if (event.altKey && key === 'Enter') return fullscreen;
    if (key === 'Cancel' || (event.ctrlKey && (event.code === 'Pause' || key === 'Pause'))) {
      return gameKey(kinds.extended, ctrlBreakScan);
    }
    var character = singleCharacter(key);
    if (event.ctrlKey && event.altKey) {
      // AltGr on Windows arrives as Ctrl+Alt with the character it types.
      return character !== null ? gameKey(kinds.character, character) : swallow;
    }
    if (event.ctrlKey) {
      if (ctrlScanCodes.hasOwnProperty(key)) return gameKey(kinds.extended, ctrlScanCodes[key]);
      if (key === 'Enter') return gameKey(kinds.control, ctrlEnterCode);
      var letter = latinLetter(event);
      if (letter !== null) return gameKey(kinds.control, letter.charCodeAt(0) - 64);
      if (character !== null) return null;  // Ctrl+plus, Ctrl+0 ...: the browser's zoom
    } else if (event.altKey) {
      // Alt with a letter is the PC's Alt+letter; what else the layout types with Alt (Option on
      // a Mac: "@", "[", "å") is a character; Alt+digits, Alt+Left and the like are nothing here
      // (the browser would leave the page on some of them).
      if (character === null || /^[a-zA-Z]$/.test(key)) {
        var placed = character !== null ? placeLetter(event) : null;
        return placed !== null ? gameKey(kinds.altLetter, placed.charCodeAt(0)) : swallow;
      }
      return /^[0-9]$/.test(key) ? swallow : gameKey(kinds.character, character);
    }
    if (controlCodes.hasOwnProperty(key)) return gameKey(kinds.control, controlCodes[key]);
    if (scanCodes.hasOwnProperty(key)) return gameKey(kinds.extended, scanCodes[key]);
    if (character !== null) return gameKey(kinds.character, character);
    return null;
  }

  // Ctrl+V has no use in a line entry, so it pastes as everywhere else; so does Shift+Ins.
  function isPaste(event) {
    if (event.key === 'Insert') return event.shiftKey && !event.ctrlKey && !event.altKey;
    return event.ctrlKey && !event.altKey && (event.code === 'KeyV' || /^[vV]$/.test(event.key));
  }

  // The game keys of a text as it arrived: every character typed, a line break Enter (as in the
  // replay's scripts), a tab Tab; other control characters are no text and give nothing.
  function fromText(text) {
    var actions = [];
    Array.from(text.replace(/\r\n?/g, '\n')).forEach(function (character) {
      var code = character.codePointAt(0);
      if (character === '\n') actions.push(gameKey(kinds.control, controlCodes['Enter']));
      else if (character === '\t') actions.push(gameKey(kinds.control, controlCodes['Tab']));
      else if (code >= 32 && code !== 127) actions.push(gameKey(kinds.character, code));
    });
    return actions;
  }

  // The game key of a key named as in `key` (the page's touch buttons).
  function named(name) { return fromEvent({ key: name, code: name }); }

  // The number web_platform.cpp reads for a game key.
  function encode(action) { return action.kind * kindUnit + action.value; }

  return {
    fromEvent: fromEvent, fromText: fromText, named: named, encode: encode, kinds: kinds,
    scanCodes: scanCodes, ctrlScanCodes: ctrlScanCodes,
  };
})();

if (typeof module !== 'undefined' && module.exports) module.exports = warenwetteKeys;
