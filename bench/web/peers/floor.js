// The floor page: Tandril's recorded changed rectangles replayed in its
// animation frames, on a canvas of the picture's size where Tandril's
// drawing area lies, from a picture of the same size. Nothing is drawn and
// no tick runs.
//
// The recording (?rects=URL, written by bench/browser.py): {width, height,
// top, frames: [[left, top, width, height, ...], ...], ticks: [ticks of each
// frame]}. Its frames are the steady state: the first frame after Start,
// which puts the whole picture, is not among them; it replays from the
// first again when it ends.
'use strict';

(function () {
  const canvas = document.getElementById('picture');

  fetch(PeerFrames.query.get('rects')).then(function (response) {
    if (!response.ok) throw new Error('no recording at ' + PeerFrames.query.get('rects'));
    return response.json();
  }).then(function (recording) {
    const ratio = window.devicePixelRatio || 1;
    canvas.width = recording.width;
    canvas.height = recording.height;
    canvas.style.top = recording.top + 'px';
    canvas.style.width = recording.width / ratio + 'px';
    canvas.style.height = recording.height / ratio + 'px';
    // Opaque, as Tandril's page asks for its context.
    const context = canvas.getContext('2d', { alpha: false });
    const image = new ImageData(recording.width, recording.height);
    image.data.fill(255); // opaque white, as a new picture starts
    // The whole picture first, as the page's first frame after Start puts it.
    context.putImageData(image, 0, 0);

    let at = 0;
    let ticks = 0;
    let frames = 0;
    function frame() {
      const rects = recording.frames[at];
      for (let i = 0; i < rects.length; i += 4)
        context.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
      ticks += recording.ticks[at];
      ++frames;
      at = (at + 1) % recording.frames.length;
      PeerFrames.report(ticks, frames);
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
  });
})();
