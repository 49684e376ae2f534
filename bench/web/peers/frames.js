// The benchmark peers' frame loop, the page's own in kind: a clock of 10 ms
// steps on the page's clock, and in each animation frame the ticks due since
// the last (at most five; more are overdue only after a stall and are
// skipped), then the frame's own work. window.peerBench counts them for the
// benchmark (bench/app_bench_web.py) as window.tandrilBench does Tandril's.
//
// The query may ask for setInterval(10) pacing instead (?pace=interval): one
// tick per callback, no animation frames.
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
  // ticks of each frame (with setInterval pacing, after each tick).
  function run(tick, frameDone) {
    if (query.get('pace') === 'interval') {
      setInterval(function () {
        tick();
        ++ticks;
        frameDone();
        ++frames;
      }, interval);
      return;
    }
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

  // Counts that another context (a worker) keeps: the benchmark reads them here.
  function report(tickCount, frameCount) {
    ticks = tickCount;
    frames = frameCount;
  }

  return { run: run, report: report, query: query };
})();
