// The page's own answers to the game's questions of the browser (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL draws at the device's pixel ratio. The ratio is held where the 16:9 picture inside
  // the page has as many pixels as the game's own 1280 x 720: the game draws its pictures
  // and text for the pixels it has, and a phone's browser scales the picture up smoothly.
  // Every pixel past that costs a textured fill per layer drawn: with Chromium's software
  // drawing at 3 pixels to the point this size kept about 60 frames a second where twice
  // the pixels gave 35-55 (tools/web-check/pace.mjs measures sizes side by side, setting
  // window.botrushMostPixels, the most pixels to draw, past them).
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var w = window.innerWidth || 1, h = window.innerHeight || 1;
    var pictureW = Math.min(w, h * 16 / 9), pictureH = pictureW * 9 / 16;
    var pixels = (typeof botrushMostPixels == 'number' && botrushMostPixels > 0) ? botrushMostPixels : 1280 * 720;
    var most = Math.sqrt(pixels / (pictureW * pictureH));
    return Math.min(ratio, Math.max(1, most));
  },
});
