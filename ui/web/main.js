// Starts Tandril in its page (index.html) and hands the page's events to
// the program: the menu entries' clicks, the Enter key and the message box's
// answer. Runs once the page is parsed (the script is deferred). Appended to
// the program's script, after Emscripten's factory createTandril, so that
// file:// pages run it as they are.

// The running program, for the page's own scripts. It starts once the page
// has painted the splash (tandrilSplashShown, index.html), since its splash
// counts its second from the program's start.
const tandrilLoaded = tandrilSplashShown.then(function () { return createTandril(); });

(function () {
  const menuBar = document.getElementById('MainMenu1');
  const clientArea = document.getElementById('client');
  const message = document.getElementById('message');
  const messageButton = message.querySelector('button');

  // The drawing area lies below the menu bar. Its picture goes one picture
  // pixel to one device pixel only from a whole device pixel: the bar's
  // height is rounded to whole device pixels at every pixel ratio.
  function fitMenuBar() {
    const ratio = window.devicePixelRatio || 1;
    menuBar.style.height = '';
    const natural = menuBar.getBoundingClientRect().height;
    menuBar.style.height = Math.round(natural * ratio) / ratio + 'px';
  }
  // Again at every change of the ratio (a zoom, a move to another
  // screen): a media query on the present resolution stops matching.
  function fitMenuBarAtThisRatio() {
    fitMenuBar();
    const query = '(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)';
    matchMedia(query).addEventListener('change', fitMenuBarAtThisRatio, { once: true });
  }
  fitMenuBarAtThisRatio();
  // The bar's own height may change with the viewport (touch screens).
  addEventListener('resize', fitMenuBar);

  // Elements whose own default action Enter is.
  function takesEnter(target) {
    return target instanceof Element && target.closest('button, a[href], input, select, textarea, summary') !== null;
  }

  // Focus goes back to the main window, as after a message box closes on
  // the desktop: Enter then means Start again.
  function focusMainWindow() {
    clientArea.focus({ preventScroll: true });
  }

  tandrilLoaded.then(function (program) {
    document.getElementById('Start1').addEventListener('click', function (event) {
      program._tandril_start1_click();
      // Clicked or tapped, not chosen with the keyboard (detail counts
      // clicks): the entry does not keep the focus, so Enter and its
      // repeats start again, as on the desktop.
      if (event.detail > 0) focusMainWindow();
    });
    document.getElementById('About1').addEventListener('click', function () {
      program._tandril_about1_click();
    });
    // The message box keeps the focus on OK, its default button, so that
    // Enter answers it: a click beside OK, on the box or on the page behind
    // it, would move the focus to the box itself.
    message.addEventListener('mousedown', function (event) {
      if (event.target !== messageButton) event.preventDefault();
    });
    message.addEventListener('focus', function () {
      messageButton.focus();
    });
    message.addEventListener('close', function () {
      program._tandril_message_closed();
      focusMainWindow();
    });

    // Enter acts as Start, each key repeat again, unless the press began on
    // something that Enter works itself: the message box's button, a focused
    // menu entry. Then it does that alone, and its repeats do nothing, so
    // that held down it cannot close the box and start behind it. Decided
    // here, in the capture phase, before any element sees the key.
    let pressTakenElsewhere = false;
    addEventListener('keydown', function (event) {
      if (event.key !== 'Enter' || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
      if (!event.repeat) pressTakenElsewhere = message.open || takesEnter(event.target);
      if (pressTakenElsewhere) {
        if (event.repeat) event.preventDefault();
        return;
      }
      event.preventDefault();
      program._tandril_key_press(13); // the carriage-return character
    }, true);
    addEventListener('keyup', function (event) {
      if (event.key === 'Enter') pressTakenElsewhere = false;
    }, true);
  });

  // Once visited, the site works offline: its service worker keeps every
  // file. Only where the page has an origin (not file://).
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (error) {
        console.warn('Tandril works online only:', error);
      });
    });
  }
})();
