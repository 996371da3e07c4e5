// The 4:3 picture of a page as large as its place allows, drawn sharp: in whole device pixels,
// placed on the device's pixel grid, and by whole pixels alone where the player's setting "whole
// pixels" (kept by the browser) asks for it; and the stage on the part of the page that is
// visible. Shared by the browser page and the show's phone page.
var warenwettePicture = (function () {
  'use strict';

  var wholePixelsKey = 'warenwette.wholePixels';

  // The largest 4:3 rectangle in width x height.
  function fit(width, height) {
    var fitted = Math.max(0, Math.min(width, height * 4 / 3));
    return { width: fitted, height: fitted * 3 / 4 };
  }

  // The setting "whole pixels", kept by the browser (where it lets the page keep anything).
  function wantsWholePixels() {
    try {
      return window.localStorage.getItem(wholePixelsKey) === '1';
    } catch (error) {
      return false;
    }
  }

  function toggleWholePixels() {
    var wanted = !wantsWholePixels();
    try {
      if (wanted) window.localStorage.setItem(wholePixelsKey, '1');
      else window.localStorage.removeItem(wholePixelsKey);
    } catch (error) {}
  }

  // Screen pixels per picture pixel by whole numbers: 5 x 6 (4:3) or a multiple where that fits,
  // else as many across as down; 0 where not even one fits.
  function wholePixelScale(width, height) {
    var times = Math.min(Math.floor(width / 1600), Math.floor(height / 1200));
    if (times > 0) return { across: 5 * times, down: 6 * times };
    var equal = Math.max(0, Math.min(Math.floor(width / 320), Math.floor(height / 200)));
    return { across: equal, down: equal };
  }

  // The most device pixels, up to this many, that the browser lays out exactly: it places
  // boxes in 64ths of a CSS pixel, so other lengths end in a blended part of a pixel.
  function exactDevicePixels(devicePixels, ratio) {
    for (var length = devicePixels; length > 0 && length > devicePixels - 64; --length) {
      var sixtyFourths = length / ratio * 64;
      if (Math.abs(sixtyFourths - Math.round(sixtyFourths)) < 1e-6) return length;
    }
    return devicePixels;
  }

  // The picture's size in whole device pixels, scaled by whole pixels alone when so set.
  function sharpSize(picture) {
    var ratio = window.devicePixelRatio || 1;
    var width = exactDevicePixels(Math.floor(picture.width * ratio), ratio);
    var height = exactDevicePixels(Math.floor(picture.height * ratio), ratio);
    var scale = wantsWholePixels() ? wholePixelScale(width, height) : { across: 0 };
    if (scale.across > 0) {
      width = 320 * scale.across;
      height = 200 * scale.down;
    }
    return { width: width / ratio, height: height / ratio };
  }

  // The device pixel nearest to this one that the browser can place a box on exactly.
  function exactDevicePosition(devicePixels, ratio) {
    var nearest = Math.round(devicePixels);
    for (var step = 0; step < 64; ++step) {
      var candidates = [nearest - step, nearest + step];
      for (var i = 0; i < 2; ++i) {
        var sixtyFourths = candidates[i] / ratio * 64;
        if (Math.abs(sixtyFourths - Math.round(sixtyFourths)) < 1e-6) return candidates[i];
      }
    }
    return nearest;
  }

  // Moves the picture onto the device's pixel grid, so that its edges are not blended: by its
  // offset in the layout (a transform would be painted blended, however small). The frame is
  // positioned relatively.
  function snapToDevicePixels(frame) {
    var ratio = window.devicePixelRatio || 1;
    frame.style.left = '0px';
    frame.style.top = '0px';
    var box = frame.getBoundingClientRect();
    var shift = function (at) {
      var snapped = exactDevicePosition(at * ratio, ratio) / ratio;
      return Math.round((snapped - at) * 64) / 64;
    };
    frame.style.left = shift(box.left) + 'px';
    frame.style.top = shift(box.top) + 'px';
  }

  // Sizes the frame for a picture of at most this size, sharp, and snaps it to the pixel grid.
  function place(frame, picture) {
    var size = sharpSize(picture);
    frame.style.width = size.width + 'px';
    frame.style.height = size.height + 'px';
    snapToDevicePixels(frame);
  }

  // Makes the stage cover the visible part of the page, which an on-screen keyboard makes
  // smaller, and returns that part.
  function followViewport(stage) {
    var view = window.visualViewport;
    var box = view
      ? { left: view.offsetLeft, top: view.offsetTop, width: view.width, height: view.height }
      : { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight };
    stage.style.left = box.left + 'px';
    stage.style.top = box.top + 'px';
    stage.style.width = box.width + 'px';
    stage.style.height = box.height + 'px';
    return box;
  }

  return {
    fit: fit, place: place, wantsWholePixels: wantsWholePixels,
    toggleWholePixels: toggleWholePixels, followViewport: followViewport,
  };
})();
