'use strict';
// The page's keydown mapping, for the layouts and browsers people play on.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');

const sourceDir = process.env.WARENWETTE_SOURCE_DIR || path.join(__dirname, '..', '..', '..');
const keys = require(path.join(sourceDir, 'backends', 'page_input', 'web_keys.js'));
const { character, control, extended, altLetter } = keys.kinds;

function event(key, more) {
  return Object.assign({ key, code: '', ctrlKey: false, altKey: false, shiftKey: false,
                         metaKey: false, isComposing: false, keyCode: 0 }, more);
}
const game = (kind, value) => ({ action: 'key', kind, value });
const codePoint = (text) => game(character, text.codePointAt(0));

const cases = [
  ['a letter', event('a', { code: 'KeyA' }), codePoint('a')],
  ['a capital', event('J', { code: 'KeyJ', shiftKey: true }), codePoint('J')],
  ['German ü', event('ü', { code: 'BracketLeft' }), codePoint('ü')],
  ['German Ä', event('Ä', { code: 'Quote', shiftKey: true }), codePoint('Ä')],
  ['German ß', event('ß', { code: 'Minus' }), codePoint('ß')],
  ['French é', event('é', { code: 'Digit2' }), codePoint('é')],
  ['a blank', event(' ', { code: 'Space' }), codePoint(' ')],
  ['a digit on the keypad', event('7', { code: 'Numpad7' }), codePoint('7')],
  ['AltGr on Linux', event('@', { code: 'KeyQ' }), codePoint('@')],
  ['AltGr on Windows', event('€', { code: 'KeyE', ctrlKey: true, altKey: true }), codePoint('€')],
  ['Enter', event('Enter', { code: 'Enter' }), game(control, 13)],
  ['keypad Enter', event('Enter', { code: 'NumpadEnter' }), game(control, 13)],
  ['Backspace', event('Backspace', { code: 'Backspace' }), game(control, 8)],
  ['Tab', event('Tab', { code: 'Tab' }), game(control, 9)],
  ['Shift+Tab', event('Tab', { code: 'Tab', shiftKey: true }), game(control, 9)],
  ['Esc', event('Escape', { code: 'Escape' }), game(control, 27)],
  ['Left', event('ArrowLeft', { code: 'ArrowLeft' }), game(extended, 75)],
  ['Right', event('ArrowRight', { code: 'ArrowRight' }), game(extended, 77)],
  ['Up', event('ArrowUp', { code: 'ArrowUp' }), game(extended, 72)],
  ['Home on the keypad', event('Home', { code: 'Numpad7' }), game(extended, 71)],
  ['End', event('End', { code: 'End' }), game(extended, 79)],
  ['Ins', event('Insert', { code: 'Insert' }), game(extended, 82)],
  ['Del', event('Delete', { code: 'Delete' }), game(extended, 83)],
  ['PgDn', event('PageDown', { code: 'PageDown' }), game(extended, 81)],
  ['F1', event('F1', { code: 'F1' }), game(extended, 59)],
  ['F5, not a reload', event('F5', { code: 'F5' }), game(extended, 63)],
  ['F10', event('F10', { code: 'F10' }), game(extended, 68)],
  ['F12', event('F12', { code: 'F12' }), game(extended, 134)],
  ['Ctrl+Left', event('ArrowLeft', { code: 'ArrowLeft', ctrlKey: true }), game(extended, 115)],
  ['Ctrl+Right', event('ArrowRight', { code: 'ArrowRight', ctrlKey: true }), game(extended, 116)],
  ['Ctrl+End', event('End', { code: 'End', ctrlKey: true }), game(extended, 117)],
  ['Ctrl+Enter', event('Enter', { code: 'Enter', ctrlKey: true }), game(control, 10)],
  ['Ctrl+C', event('c', { code: 'KeyC', ctrlKey: true }), game(control, 3)],
  ['Ctrl+Shift+C', event('C', { code: 'KeyC', ctrlKey: true, shiftKey: true }), game(control, 3)],
  ['Ctrl+Z on a German layout', event('z', { code: 'KeyY', ctrlKey: true }), game(control, 26)],
  ['Ctrl+C on a Russian layout', event('с', { code: 'KeyC', ctrlKey: true }), game(control, 3)],
  ['Ctrl+Break', event('Cancel', { code: 'Pause', ctrlKey: true }), game(extended, 0)],
  ['Alt+Q', event('q', { code: 'KeyQ', altKey: true }), game(altLetter, 'Q'.charCodeAt(0))],
  ['Alt+Z on a German layout', event('z', { code: 'KeyY', altKey: true }),
    game(altLetter, 'Y'.charCodeAt(0))],
  ['Alt+1', event('1', { code: 'Digit1', altKey: true }), { action: 'swallow' }],
  ['Option+L on a German Mac', event('@', { code: 'KeyL', altKey: true }), codePoint('@')],
  ['Option+A on a Mac', event('å', { code: 'KeyA', altKey: true }), codePoint('å')],
  ['Alt+Left would go back', event('ArrowLeft', { code: 'ArrowLeft', altKey: true }),
    { action: 'swallow' }],
  ['Alt+Enter', event('Enter', { code: 'Enter', altKey: true }), { action: 'fullscreen' }],
  ['Ctrl+plus zooms', event('+', { code: 'Equal', ctrlKey: true, shiftKey: true }), null],
  ['Cmd+C copies', event('c', { code: 'KeyC', metaKey: true }), null],
  ['Shift alone', event('Shift', { code: 'ShiftLeft', shiftKey: true }), null],
  ['a dead key', event('Dead', { code: 'Equal' }), null],
  ['while composing', event('a', { code: 'KeyA', isComposing: true }), null],
  ['an IME key', event('Process', { code: 'KeyA', keyCode: 229 }), null],
  ['an unknown key', event('Unidentified', { code: '' }), null],
  ['German § (Shift+3), typed as text', event('§', { code: 'Digit3', shiftKey: true }),
    codePoint('§')],
  ['German ¶ (AltGr+R)', event('¶', { code: 'KeyR' }), codePoint('¶')],
  ['Ctrl+V pastes', event('v', { code: 'KeyV', ctrlKey: true }), null],
  ['Ctrl+V on a Russian layout pastes', event('м', { code: 'KeyV', ctrlKey: true }), null],
  ['Shift+Ins pastes', event('Insert', { code: 'Insert', shiftKey: true }), null],
  ['Ctrl+Ins is Ins', event('Insert', { code: 'Insert', ctrlKey: true }), game(extended, 82)],
  ['Ctrl+U stays the chord', event('u', { code: 'KeyU', ctrlKey: true }), game(control, 21)],
  ['Ctrl+T stays the chord', event('t', { code: 'KeyT', ctrlKey: true }), game(control, 20)],
];

for (const [name, keydown, expected] of cases) {
  test(`keydown: ${name}`, () => assert.deepStrictEqual(keys.fromEvent(keydown), expected));
}

// Text that arrives as text: on-screen keyboards, input methods, dictation, paste.
const enter = game(control, 13);
const textCases = [
  ['a name with umlauts', 'Jörg', [codePoint('J'), codePoint('ö'), codePoint('r'), codePoint('g')]],
  ['"§" and "¶" are characters', '§¶', [codePoint('§'), codePoint('¶')]],
  ['a line break is Enter', 'a\nb', [codePoint('a'), enter, codePoint('b')]],
  ['a Windows line break is one Enter', 'a\r\nb\r', [codePoint('a'), enter, codePoint('b'), enter]],
  ['a tab is Tab', '\t', [game(control, 9)]],
  ['other control characters are no text', '\u0007\u001b\u007f', []],
  ['a character beyond code page 437 goes on to be refused', '€😀',
    [codePoint('€'), codePoint('😀')]],
];

for (const [name, text, expected] of textCases) {
  test(`text: ${name}`, () => assert.deepStrictEqual(keys.fromText(text), expected));
}

// The touch buttons' keys are the keyboard's.
const touchKeys = [['Escape', game(control, 27)], ['Insert', game(extended, 82)],
                   ['Delete', game(extended, 83)], ['ArrowLeft', game(extended, 75)],
                   ['ArrowRight', game(extended, 77)], ['Home', game(extended, 71)],
                   ['End', game(extended, 79)], ['Backspace', game(control, 8)],
                   ['Enter', enter]];
for (const [name, expected] of touchKeys) {
  test(`named key: ${name}`, () => assert.deepStrictEqual(keys.named(name), expected));
}

test('the page uses the scan codes of the platform boundary', () => {
  const header = fs.readFileSync(path.join(sourceDir, 'platform', 'platform.h'), 'utf8');
  const declared = {};
  for (const [, name, value] of header.matchAll(/\b(\w+) = (\d+)/g)) declared[name] = +value;
  const plain = { home: 'Home', up: 'ArrowUp', pageUp: 'PageUp', left: 'ArrowLeft',
                  right: 'ArrowRight', end: 'End', down: 'ArrowDown', pageDown: 'PageDown',
                  insert: 'Insert', del: 'Delete', f1: 'F1', f10: 'F10', f11: 'F11', f12: 'F12' };
  for (const [name, key] of Object.entries(plain)) {
    assert.strictEqual(keys.scanCodes[key], declared[name], name);
  }
  const withCtrl = { ctrlLeft: 'ArrowLeft', ctrlRight: 'ArrowRight', ctrlEnd: 'End' };
  for (const [name, key] of Object.entries(withCtrl)) {
    assert.strictEqual(keys.ctrlScanCodes[key], declared[name], name);
  }
});

// What the field's edits become at the game's caret, also those that came as input alone.
global.warenwetteKeys = keys;
const { editKeys } = require(path.join(sourceDir, 'backends', 'page_input', 'text_input.js'));
const backspace = game(control, 8), del = game(extended, 83), insert = game(extended, 82);
const left = game(extended, 75), right = game(extended, 77);
const letters = (text) => Array.from(text).map(codePoint);
const editCases = [
  ['typed at the caret', ['Jö', 'Jör', 2, false], letters('r'), 3],
  ['nothing changed', ['Anna', 'Anna', 1, false], [], 1],
  ['Backspace at the caret', ['Jörg', 'Jör', 4, false], [backspace], 3],
  ['two deleted before the caret', ['Jörg', 'Jg', 3, false], [backspace, backspace], 1],
  ['Delete at the caret', ['Jörg', 'Jrg', 1, false], [del], 1],
  ['deleted away from the caret', ['Anna', 'Ana', 0, false], [right, right, right, backspace], 2],
  ['deleted before a caret further on', ['Anna', 'nna', 3, false],
    [left, left, backspace], 0],
  ['everything deleted', ['Anna', '', 2, false], [right, right, backspace, backspace, backspace,
    backspace], 0],
  ['a word replaced while overwriting: typed in insert mode',
    ['Otto Hahn', 'Otto Lise', 9, false],
    [backspace, backspace, backspace, backspace, insert, ...letters('Lise'), insert], 9],
  ['a word replaced while inserting', ['Otto Hahn', 'Otto Lise', 9, true],
    [backspace, backspace, backspace, backspace, ...letters('Lise')], 9],
];
for (const [name, [before, after, caret, inserting], expected, caretAfter] of editCases) {
  test(`edit: ${name}`, () => assert.deepStrictEqual(editKeys(before, after, caret, inserting),
                                                     { keys: expected, caret: caretAfter }));
}
