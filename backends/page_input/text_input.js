// The typing of a page: the keyboard's keys, the unseen text field that takes what is typed,
// composed, dictated or pasted, and a row of touch buttons for the keys on-screen keyboards lack.
// Every key goes to onKey(kind, value, repeat) as web_keys.js makes it, Alt+Enter to
// onCommand('fullscreen', repeat). The field is no editor of its own: it holds the line the
// game edits (showLine), so that a screen reader reads, echoes and reviews it, and whatever
// arrives in it is typed into the game, whose line editor decides what the line becomes.
var warenwetteTextInput = (function () {
  'use strict';

  // Edits that on-screen keyboards send as input rather than as keys, by the browser's names
  // (quoted, so that a minifier keeps them).
  var inputKeys = {
    'deleteContentBackward': 'Backspace', 'deleteContentForward': 'Delete',
    'insertLineBreak': 'Enter', 'insertParagraph': 'Enter',
  };

  function repeated(name, count) {
    var keys = [];
    for (var i = 0; i < count; ++i) keys.push(warenwetteKeys.named(name));
    return keys;
  }

  // The keys that turn the game's line (before, its caret at caret, inserting or not) into what
  // the field holds now (after), and where the caret is then. Text put in is typed at the caret.
  // Text taken out (an edit that came as input alone, with no key or beforeinput first) is
  // deleted where it was: by Backspace or Delete at the caret where that explains it, else from
  // its end after moving there; text that replaces it is then typed in insert mode.
  function editKeys(before, after, caret, insert) {
    var start = 0;
    while (start < before.length && start < after.length && before[start] === after[start]) {
      ++start;
    }
    var end = 0;
    while (end < before.length - start && end < after.length - start &&
           before[before.length - 1 - end] === after[after.length - 1 - end]) {
      ++end;
    }
    var removed = before.length - start - end;
    var put = after.slice(start, after.length - end);
    var typed = warenwetteKeys.fromText(put);
    if (removed === 0) return { keys: typed, caret: caret + typed.length };
    var keys;
    if (caret >= removed && before.slice(0, caret - removed) + put + before.slice(caret) === after) {
      keys = repeated('Backspace', removed);
      caret -= removed;
    } else if (before.slice(0, caret) + put + before.slice(caret + removed) === after) {
      keys = repeated('Delete', removed);
    } else {
      var to = start + removed;
      keys = repeated(to > caret ? 'ArrowRight' : 'ArrowLeft', Math.abs(to - caret))
        .concat(repeated('Backspace', removed));
      caret = start;
    }
    caret += typed.length;
    if (typed.length > 0 && !insert) {
      keys = keys.concat(repeated('Insert', 1), typed, repeated('Insert', 1));
    } else {
      keys = keys.concat(typed);
    }
    return { keys: keys, caret: caret };
  }

  // options: field (a textarea), buttons (the element holding the touch buttons, each with the
  // `key` name of its key in data-key), onKey, onCommand, and onGesture, called on every key,
  // input and tap of the player (where a page may start its sound).
  function create(options) {
    var field = options.field;
    var onGesture = options.onGesture || function () {};
    var onCommand = options.onCommand || function () {};
    var composing = false;
    var written = '';  // what the field held when it was last read or written
    // The game's line, held back while an input method composes.
    var wanted = { text: '', caret: 0, insert: false };
    var caret = 0;  // where the game's caret is once it has the keys handed to it

    function handKeys(actions, repeat) {
      // A composition's text may still wait in the field for its timer: it came first.
      takeText();
      actions.forEach(function (action) { options.onKey(action.kind, action.value, repeat); });
    }

    function takeText() {
      if (composing) return;
      var edit = editKeys(written, field.value, caret, wanted.insert);
      written = field.value;
      caret = edit.caret;
      if (edit.keys.length > 0) handKeys(edit.keys, false);
    }

    function writeLine() {
      if (field.value !== wanted.text) field.value = wanted.text;
      written = wanted.text;
      if (field.selectionStart !== wanted.caret || field.selectionEnd !== wanted.caret) {
        field.setSelectionRange(wanted.caret, wanted.caret);
      }
    }

    // The game's line, its caret, and whether its editor inserts (else it overwrites).
    function showLine(text, at, insert) {
      wanted = { text: text, caret: Math.max(0, Math.min(at, text.length)), insert: !!insert };
      caret = wanted.caret;
      if (!composing) writeLine();
    }

    function focus() {
      if (document.activeElement !== field) field.focus({ preventScroll: true });
    }

    window.addEventListener('keydown', function (event) {
      var action = warenwetteKeys.fromEvent(event);
      if (action === null) return;  // the browser's, or text that follows as input
      event.preventDefault();
      event.stopPropagation();
      onGesture();
      if (action.action === 'fullscreen') onCommand('fullscreen', event.repeat);
      else if (action.action === 'key') handKeys([action], event.repeat);
    }, true);

    field.addEventListener('beforeinput', function (event) {
      onGesture();
      var name = inputKeys[event.inputType];
      if (!name || composing || event.isComposing) return;
      event.preventDefault();
      handKeys([warenwetteKeys.named(name)], false);
    });
    field.addEventListener('input', function (event) { if (!event.isComposing) takeText(); });
    field.addEventListener('compositionstart', function () { composing = true; });
    field.addEventListener('compositionend', function () {
      composing = false;
      // Some browsers still put the composed text in after this event.
      setTimeout(function () {
        takeText();
        if (!composing) writeLine();
      }, 0);
    });
    field.addEventListener('paste', onGesture);

    // The touch buttons keep the field focused, so that the on-screen keyboard stays open.
    Array.prototype.forEach.call(options.buttons.querySelectorAll('button[data-key]'), function (button) {
      button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
      button.addEventListener('mousedown', function (event) { event.preventDefault(); });
      button.addEventListener('click', function () {
        onGesture();
        handKeys([warenwetteKeys.named(button.getAttribute('data-key'))], false);
        focus();
      });
    });

    return { showLine: showLine, focus: focus };
  }

  return { create: create, editKeys: editKeys };
})();

if (typeof module !== 'undefined' && module.exports) module.exports = warenwetteTextInput;
