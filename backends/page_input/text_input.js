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

  // The text put in between what the field held before and what it holds now.
  function insertedText(before, after) {
    var start = 0;
    while (start < before.length && start < after.length && before[start] === after[start]) {
      ++start;
    }
    var end = 0;
    while (end < before.length - start && end < after.length - start &&
           before[before.length - 1 - end] === after[after.length - 1 - end]) {
      ++end;
    }
    return after.slice(start, after.length - end);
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
    var wanted = { text: '', caret: 0 };  // the game's line, held back while an input method composes

    function handKeys(actions, repeat) {
      // A composition's text may still wait in the field for its timer: it came first.
      takeText();
      actions.forEach(function (action) { options.onKey(action.kind, action.value, repeat); });
    }

    function takeText() {
      if (composing) return;
      var typed = insertedText(written, field.value);
      written = field.value;
      if (typed !== '') handKeys(warenwetteKeys.fromText(typed), false);
    }

    function writeLine() {
      if (field.value !== wanted.text) field.value = wanted.text;
      written = wanted.text;
      if (field.selectionStart !== wanted.caret || field.selectionEnd !== wanted.caret) {
        field.setSelectionRange(wanted.caret, wanted.caret);
      }
    }

    function showLine(text, caret) {
      wanted = { text: text, caret: Math.max(0, Math.min(caret, text.length)) };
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

  return { create: create };
})();

if (typeof module !== 'undefined' && module.exports) module.exports = warenwetteTextInput;
