// The benchmark peers' frame loop, the page's own in kind: a clock of 10 ms
// steps on the page's clock, and in each animation frame the ticks due since
// the last (at most five; more are overdue only after a stall and are
// skipped), then the frame's own work. window.peerBench counts them for the
// benchmark (bench/browser.py) as window.tandrilBench does Tandril's.
'use strict';

const PeerFrames = (function () {
  const interval = 10; // ms
  const maxTicksPerFrame = 5;
  const query = new URLSearchParams(location.search);
  let ticks = 0;
  let frames = 0;

  window.peerBench = {
    ticks: function () { return ticks; },
    frames: function () { return frames; },
  };

  // run(tick, frameDone): tick() once per tick due; frameDone() after the
  // ticks of each frame.
  function run(tick, frameDone) {
    let next = performance.now() + interval;
    function frame(now) {
      if (now - next >= maxTicksPerFrame * interval)
        next += Math.floor((now - next) / interval) * interval;
      while (next <= now) {
        tick();
        ++ticks;
        next += interval;
      }
      frameDone();
      ++frames;
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
  }

  // Counts of a page that keeps its own (the floor's replay).
  function report(tickCount, frameCount) {
    ticks = tickCount;
    frames = frameCount;
  }

  return { run: run, report: report, query: query };
})();
