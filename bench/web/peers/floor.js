// The floor page: Tandril's recorded changed rectangles replayed in its
// animation frames (floor_replay.js), on a canvas of the picture's size
// where Tandril's drawing area lies. Nothing is drawn and no tick runs.
//
// Query: ?rects=URL the recording (required); ?shape=bbox|full;
// ?alpha=1, ?desync=1, ?wrf=1 context options; ?worker=1 the canvas handed
// to a worker (OffscreenCanvas) that replays in its own animation frames.
'use strict';

(function () {
  const query = PeerFrames.query;
  const canvas = document.getElementById('picture');

  fetch(query.get('rects')).then(function (response) {
    if (!response.ok) throw new Error('no recording at ' + query.get('rects'));
    return response.json();
  }).then(function (recording) {
    const ratio = window.devicePixelRatio || 1;
    canvas.width = recording.width;
    canvas.height = recording.height;
    canvas.style.top = recording.top + 'px';
    canvas.style.width = recording.width / ratio + 'px';
    canvas.style.height = recording.height / ratio + 'px';
    const shape = query.get('shape') || 'rects';
    const options = FloorContextOptions(query);

    if (query.get('worker') === '1') {
      const offscreen = canvas.transferControlToOffscreen();
      const worker = new Worker('floor_worker.js');
      worker.onmessage = function (event) { PeerFrames.report(event.data.ticks, event.data.frames); };
      worker.postMessage({ canvas: offscreen, recording: recording, shape: shape, options: options }, [offscreen]);
      return;
    }
    const replay = new FloorReplay(recording, canvas.getContext('2d', options), shape);
    function frame() {
      replay.frame();
      PeerFrames.report(replay.ticks, replay.frames);
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
  });
})();
