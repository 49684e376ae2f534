// The Canvas 2D peer: 26 discs of radius 10..59, each moving at 1..20 px a
// tick on a path that turns a degree a tick, bouncing off the edges with a
// new colour, all drawn every tick (arc, fill, a one-pixel black stroke) on
// a canvas as large as the viewport in device pixels, never cleared. Its
// motion is its own: only the work is like Tandril's.
'use strict';

(function () {
  const count = 26;
  const canvas = document.getElementById('picture');
  const ratio = window.devicePixelRatio || 1;
  const width = Math.round(innerWidth * ratio);
  const height = Math.round(innerHeight * ratio);
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = width / ratio + 'px';
  canvas.style.height = height / ratio + 'px';
  const context = canvas.getContext('2d');
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  context.lineWidth = 1;
  context.strokeStyle = '#000000';

  // A fixed seed: the same run every time.
  let seed = 2017;
  function random(n) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor(seed / 2147483648 * n);
  }
  function colour() {
    return 'rgb(' + random(256) + ',' + random(256) + ',' + random(256) + ')';
  }

  const discs = [];
  for (let i = 0; i < count; ++i) {
    const radius = 10 + random(50);
    discs.push({
      x: radius + random(Math.max(1, width - 2 * radius)),
      y: radius + random(Math.max(1, height - 2 * radius)),
      radius: radius,
      speed: 1 + random(20),
      angle: random(360) * Math.PI / 180,
      fill: colour(),
    });
  }

  const turn = Math.PI / 180;
  function tick() {
    for (const d of discs) {
      // Off an edge only when heading out, so that none sticks there.
      const dx = Math.cos(d.angle);
      const dy = Math.sin(d.angle);
      if ((d.x <= d.radius && dx < 0) || (d.x >= width - d.radius && dx > 0)) {
        d.angle = Math.PI - d.angle;
        d.fill = colour();
      }
      if ((d.y <= d.radius && dy < 0) || (d.y >= height - d.radius && dy > 0)) {
        d.angle = -d.angle;
        d.fill = colour();
      }
      d.angle += turn;
      d.x = Math.min(Math.max(d.x + d.speed * Math.cos(d.angle), 0), width);
      d.y = Math.min(Math.max(d.y + d.speed * Math.sin(d.angle), 0), height);
      context.beginPath();
      context.arc(d.x, d.y, d.radius, 0, 2 * Math.PI);
      context.fillStyle = d.fill;
      context.fill();
      context.stroke();
    }
  }

  PeerFrames.run(tick, function () {});
})();
