// The floor page's canvas in a worker (OffscreenCanvas). Either it replays
// the recording itself in its own animation frames ('replay'), or the page
// replays it and sends each frame's rectangles with their pixels, which it
// puts as they come ('fed'), sending the buffer back for the next frame.
'use strict';

importScripts('floor_replay.js');

let context = null;

onmessage = function (event) {
  const message = event.data;
  if (message.canvas) {
    context = message.canvas.getContext('2d', message.options);
    if (message.mode === 'fed') {
      context.putImageData(FloorPicture(message.canvas.width, message.canvas.height), 0, 0);
      return;
    }
    const replay = new FloorReplay(message.recording, message.shape,
                                   FloorPuts(context, FloorPicture(message.recording.width, message.recording.height)));
    const frame = function () {
      replay.frame();
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    setInterval(function () { postMessage({ ticks: replay.ticks, frames: replay.frames }); }, 250);
    return;
  }
  // A fed frame: the rectangles' pixels one after another in the buffer.
  const rects = message.rects;
  for (let i = 0, at = 0; i < rects.length; i += 4) {
    const width = rects[i + 2], height = rects[i + 3];
    const bytes = new Uint8ClampedArray(message.buffer, at, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), rects[i], rects[i + 1]);
    at += width * height * 4;
  }
  postMessage({ buffer: message.buffer }, [message.buffer]);
};
