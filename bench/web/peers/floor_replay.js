// Replays the changed rectangles recorded from a Tandril round: in each
// animation frame, the rectangles Tandril put in one of its frames, from a
// picture (ImageData) of the same size, frame after frame, over again from
// the first when the recording ends. Shared by the floor page and its
// worker.
//
// A recording (bench/app_bench_web.py writes it): {width, height, top,
// frames: [[left, top, width, height, ...], ...], ticks: [ticks of each
// frame]}. Its frames are the steady state: the first frame after Start,
// which puts the whole picture, is not among them.
//
// shape: 'rects' the recorded rectangles (default), 'bbox' one rectangle
// bounding them, 'full' the whole picture; to part the costs, 'pixel' one
// pixel, 'none' nothing (the animation frames alone).
'use strict';

function FloorFrames(recording, shape) {
  return recording.frames.map(function (rects) {
    if (shape === 'full') return [0, 0, recording.width, recording.height];
    if (shape === 'pixel') return [0, 0, 1, 1];
    if (shape === 'none') return [];
    if (shape !== 'bbox') return rects;
    let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
    for (let i = 0; i < rects.length; i += 4) {
      left = Math.min(left, rects[i]);
      top = Math.min(top, rects[i + 1]);
      right = Math.max(right, rects[i] + rects[i + 2]);
      bottom = Math.max(bottom, rects[i + 1] + rects[i + 3]);
    }
    return rects.length ? [left, top, right - left, bottom - top] : [];
  });
}

function FloorPicture(width, height) {
  const image = new ImageData(width, height);
  image.data.fill(255); // opaque white, as a new picture starts
  return image;
}

// Each frame(), calls put(rects) with the next frame's rectangles.
function FloorReplay(recording, shape, put) {
  const frames = FloorFrames(recording, shape);
  let at = 0;
  this.ticks = 0;
  this.frames = 0;
  this.frame = function () {
    put(frames[at]);
    this.ticks += recording.ticks[at];
    ++this.frames;
    at = (at + 1) % frames.length;
  };
}

// The puts of one frame's rectangles from the picture on a context.
function FloorPuts(context, image) {
  // The whole picture first, as the page's first frame after Start puts it.
  context.putImageData(image, 0, 0);
  return function (rects) {
    for (let i = 0; i < rects.length; i += 4)
      context.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
  };
}

// The context options the query asks for; Tandril's page uses alpha: false.
function FloorContextOptions(query) {
  const options = { alpha: query.get('alpha') === '1' };
  if (query.get('desync') === '1') options.desynchronized = true;
  if (query.get('wrf') === '1') options.willReadFrequently = true;
  return options;
}
