// The floor page: Tandril's recorded changed rectangles replayed in its
// animation frames (floor_replay.js), on a canvas of the picture's size
// where Tandril's drawing area lies. Nothing is drawn and no tick runs.
//
// Query: ?rects=URL the recording (required); ?shape=bbox|full;
// ?alpha=1, ?desync=1, ?wrf=1 context options; ?tiles=N the picture over a
// grid of canvases N device pixels square; ?worker=replay the canvas handed
// to a worker (OffscreenCanvas) that replays in its own animation frames,
// ?worker=fed one that is sent each frame's rectangles with their pixels.
'use strict';

(function () {
  const query = PeerFrames.query;
  const canvas = document.getElementById('picture');

  // The picture over a grid of canvases: each put goes to the tiles it touches.
  function tiled(recording, side, options, ratio) {
    const holder = document.createElement('div');
    holder.style.position = 'fixed';
    holder.style.left = '0';
    holder.style.top = recording.top + 'px';
    canvas.replaceWith(holder);
    const tiles = [];
    for (let top = 0; top < recording.height; top += side) {
      for (let left = 0; left < recording.width; left += side) {
        const tile = document.createElement('canvas');
        tile.width = Math.min(side, recording.width - left);
        tile.height = Math.min(side, recording.height - top);
        tile.style.position = 'absolute';
        tile.style.left = left / ratio + 'px';
        tile.style.top = top / ratio + 'px';
        tile.style.width = tile.width / ratio + 'px';
        tile.style.height = tile.height / ratio + 'px';
        holder.appendChild(tile);
        tiles.push({ left: left, top: top, right: left + tile.width, bottom: top + tile.height,
                     context: tile.getContext('2d', options) });
      }
    }
    return {
      putImageData: function (image, dx, dy, x, y, width, height) {
        if (x === undefined) {
          x = 0; y = 0; width = image.width; height = image.height;
        }
        for (const t of tiles) {
          if (x < t.right && x + width > t.left && y < t.bottom && y + height > t.top)
            t.context.putImageData(image, -t.left, -t.top, x, y, width, height);
        }
      },
    };
  }

  // Sends each frame's rectangles with their pixels to the worker, in a
  // buffer it sends back.
  function feeder(worker, image) {
    const spare = [];
    worker.onmessage = function (event) { spare.push(event.data.buffer); };
    const pixels = new Uint32Array(image.data.buffer);
    return function (rects) {
      let size = 0;
      for (let i = 0; i < rects.length; i += 4) size += rects[i + 2] * rects[i + 3];
      let buffer = spare.pop();
      if (!buffer || buffer.byteLength < size * 4) buffer = new ArrayBuffer(size * 4);
      const out = new Uint32Array(buffer);
      for (let i = 0, at = 0; i < rects.length; i += 4) {
        const left = rects[i], top = rects[i + 1], width = rects[i + 2], height = rects[i + 3];
        for (let y = top; y < top + height; ++y, at += width)
          out.set(pixels.subarray(y * image.width + left, y * image.width + left + width), at);
      }
      worker.postMessage({ rects: rects, buffer: buffer }, [buffer]);
    };
  }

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
    const image = FloorPicture(recording.width, recording.height);
    const mode = query.get('worker');

    let put;
    if (mode === 'replay' || mode === 'fed') {
      const offscreen = canvas.transferControlToOffscreen();
      const worker = new Worker('floor_worker.js');
      worker.postMessage({ canvas: offscreen, mode: mode, recording: recording, shape: shape, options: options },
                         [offscreen]);
      if (mode === 'replay') {
        worker.onmessage = function (event) { PeerFrames.report(event.data.ticks, event.data.frames); };
        return;
      }
      put = feeder(worker, image);
    } else {
      const tiles = parseInt(query.get('tiles') || '0', 10);
      put = FloorPuts(tiles > 0 ? tiled(recording, tiles, options, ratio) : canvas.getContext('2d', options), image);
    }
    const replay = new FloorReplay(recording, shape, put);
    function frame() {
      replay.frame();
      PeerFrames.report(replay.ticks, replay.frames);
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
  });
})();
