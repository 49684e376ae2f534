// The benchmark build's hooks, for the benchmark and the browser tests:
// window.tandrilBench. Appended to the benchmark build's script after the
// page's own (main.js), whose tandrilLoaded it waits for.
//
// The page's query:
//   ?ticks=N   the animation stops after N ticks (the picture stays);
//   ?start     starts the scene as Enter would, once the main window is shown.
//
// window.tandrilBench:
//   loaded                  a Promise, resolved once the program runs
//   splashShown(), mainWindowShown()
//   ticks()                 ticks since the page loaded, all scenes
//   scenes(), sceneTicks()  scenes started, ticks of the present one
//   stopped()               whether ?ticks=N has stopped the animation
//   area()                  {width, height} of the present scene's area in
//                           device pixels, null before the first Start
//   picture()               {width, height, rgba} the picture's bytes (a copy,
//                           R G B A, rows from the top), null before the
//                           first tick
//   pictureBase64()         the same bytes in base64, '' before the first tick
//   canvasBase64()          the canvas's bytes (getImageData) in base64, to
//                           hold against the picture's
//   figures()               {ticksPerSecond, splashMs, firstFrameMs,
//                           startMs, tickMedianUs, ticks}
//   reports                 every 250 ms since load: {ms, ticks, medianUs}, as
//                           the desktop benchmark builds print them
//
// Times are milliseconds on the page's clock, from navigation start.
// splashMs: when the splash picture was first painted (Element Timing, else
// the first contentful paint). firstFrameMs: from the last Start's input
// event (or the start() that ?start makes) to the end of the animation
// frame that put the new scene's first tick on the canvas; the compositor
// shows it with its next frame. startMs: when that Start came.

(function () {
  const reportInterval = 250; // ms
  const keptReports = 2400; // ten minutes
  const rateSpan = 4000; // ms of reports that ticksPerSecond spans at most
  const query = new URLSearchParams(location.search);

  let program = null;
  let splashMs = null;
  let firstFrameMs = null;
  let startMs = null;
  let lastMedianUs = 0;
  let firstFrameWatch = 0; // the Start being watched; a later one takes over
  const reports = [];

  function base64(bytes) {
    let text = '';
    const chunk = 0x8000;
    for (let at = 0; at < bytes.length; at += chunk)
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + chunk));
    return btoa(text);
  }

  function pictureBytes() {
    if (!program) return null;
    const pixels = program._bench_picture();
    const width = program._bench_picture_width();
    const height = program._bench_picture_height();
    if (!pixels || !width || !height) return null;
    return { width: width, height: height, rgba: program.HEAPU8.slice(pixels, pixels + width * height * 4) };
  }

  function canvasBytes() {
    const canvas = document.querySelector('#img canvas');
    if (!canvas) return null;
    return canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  }

  function ticksPerSecond() {
    if (reports.length < 2) return 0;
    const last = reports[reports.length - 1];
    let first = reports.length - 2;
    while (first > 0 && last.ms - reports[first - 1].ms <= rateSpan) --first;
    const span = last.ms - reports[first].ms;
    return span > 0 ? (last.ticks - reports[first].ticks) * 1000 / span : 0;
  }

  // The frame that puts a new scene's first tick: looked for at the end of
  // every animation frame after a Start, after the page's own frame work
  // (callbacks run in the order they were asked for).
  // The Start may have come before or after this is called (a scene is
  // counted the moment it starts, its ticks from the frames after): a scene
  // with no tick yet when called is taken for that Start's.
  function timeFirstFrame(startedAt) {
    if (!program) return;
    const watch = ++firstFrameWatch;
    const scenesBefore = program._bench_scenes() - (program._bench_scene_ticks() === 0 ? 1 : 0);
    function check() {
      if (watch !== firstFrameWatch) return;
      if (program._bench_scenes() > scenesBefore && program._bench_scene_ticks() >= 1) {
        firstFrameMs = performance.now() - startedAt;
        startMs = startedAt;
      } else if (performance.now() - startedAt < 5000) {
        requestAnimationFrame(check);
      }
    }
    requestAnimationFrame(check);
  }

  const bench = {
    loaded: tandrilLoaded,
    splashShown: function () { return !!program && program._bench_splash_shown() === 1; },
    mainWindowShown: function () { return !!program && program._bench_main_window_shown() === 1; },
    ticks: function () { return program ? program._bench_ticks() : 0; },
    scenes: function () { return program ? program._bench_scenes() : 0; },
    sceneTicks: function () { return program ? program._bench_scene_ticks() : 0; },
    stopped: function () { return !!program && program._bench_stopped() === 1; },
    area: function () {
      if (!program || !program._bench_scenes()) return null;
      return { width: program._bench_area_width(), height: program._bench_area_height() };
    },
    picture: pictureBytes,
    pictureBase64: function () {
      const picture = pictureBytes();
      return picture ? base64(picture.rgba) : '';
    },
    canvasBase64: function () {
      const bytes = canvasBytes();
      return bytes ? base64(new Uint8Array(bytes.buffer)) : '';
    },
    figures: function () {
      return {
        ticksPerSecond: ticksPerSecond(),
        splashMs: splashMs,
        firstFrameMs: firstFrameMs,
        startMs: startMs,
        tickMedianUs: lastMedianUs,
        ticks: bench.ticks(),
      };
    },
    reports: reports,
  };
  window.tandrilBench = bench;

  // The splash's first paint.
  if ('PerformanceObserver' in window) {
    const seen = function (list) {
      list.getEntries().forEach(function (entry) {
        if (entry.entryType === 'element' && entry.identifier === 'splash')
          splashMs = entry.renderTime || entry.loadTime;
        else if (entry.name === 'first-contentful-paint' && splashMs === null)
          splashMs = entry.startTime;
      });
    };
    ['element', 'paint'].forEach(function (type) {
      try {
        new PerformanceObserver(seen).observe({ type: type, buffered: true });
      } catch (error) {
        // This browser does not report this kind.
      }
    });
  }

  // A Start's input: the page's own handlers have run by now (they listen
  // on the window, or were added first).
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Enter' && !event.repeat) timeFirstFrame(event.timeStamp);
  }, true);

  tandrilLoaded.then(function (loaded) {
    program = loaded;
    document.getElementById('Start1').addEventListener('click', function (event) {
      timeFirstFrame(event.timeStamp);
    });

    const stopAfter = parseInt(query.get('ticks') || '0', 10);
    if (stopAfter > 0) program._bench_stop_after(stopAfter);

    setInterval(function () {
      lastMedianUs = program._bench_take_median_us();
      reports.push({ ms: performance.now(), ticks: program._bench_ticks(), medianUs: lastMedianUs });
      if (reports.length > keptReports) reports.shift();
    }, reportInterval);

    if (query.has('start')) {
      const startOnceShown = function () {
        if (!bench.mainWindowShown()) {
          requestAnimationFrame(startOnceShown);
          return;
        }
        const at = performance.now();
        program._tandril_key_press(13);
        timeFirstFrame(at);
      };
      startOnceShown();
    }
  });
})();
