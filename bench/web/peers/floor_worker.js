// The floor page's replay in a worker, on the canvas handed to it
// (OffscreenCanvas), in the worker's own animation frames. Reports its
// counts to the page every 250 ms.
'use strict';

importScripts('floor_replay.js');

onmessage = function (event) {
  const setup = event.data;
  const replay = new FloorReplay(setup.recording, setup.canvas.getContext('2d', setup.options), setup.shape);
  function frame() {
    replay.frame();
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
  setInterval(function () { postMessage({ ticks: replay.ticks, frames: replay.frames }); }, 250);
};
