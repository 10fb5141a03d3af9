// The page's own answers to the game's questions of the browser (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL draws at the device's pixel ratio. Past about twice the game's 1280 x 720 pixels a
  // phone's screen shows no more detail, and every further pixel costs drawing time: the
  // ratio is held where the 16:9 picture inside the page reaches that many pixels.
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var w = window.innerWidth || 1, h = window.innerHeight || 1;
    var pictureW = Math.min(w, h * 16 / 9), pictureH = pictureW * 9 / 16;
    var most = Math.sqrt(2 * 1280 * 720 / (pictureW * pictureH));
    return Math.min(ratio, Math.max(1, most));
  },
});
