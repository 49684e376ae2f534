// The page's side of the kit's calls (page.h): the clock and the animation
// frames, elements sized in device pixels, pictures on <canvas> elements and
// the modal dialogs. An Emscripten JavaScript library: the linker binds
// page.cpp's calls to the functions below, which run inside the module.
//
// A size in device pixels is shown as that size divided by
// devicePixelRatio in CSS pixels, and set again whenever the ratio changes
// (a zoom, a move to another screen), so a picture stays one picture pixel
// to one device pixel. Values here are plain functions and literals: the
// library is written out by Emscripten as source text.

mergeInto(LibraryManager.library, {
  $TandrilPage: {
    framePending: false,
    // Elements sized in device pixels: element -> [width, height].
    sizes: null,
    // Pictures by their element: element -> picture (see showPicture).
    pictures: null,
    watchedRatio: 0,

    element: function (id) {
      const name = UTF8ToString(id);
      const found = document.getElementById(name);
      if (!found) throw new Error('the page has no element "' + name + '"');
      return found;
    },

    cssSize: function (element, width, height) {
      const ratio = window.devicePixelRatio || 1;
      element.style.width = width / ratio + 'px';
      element.style.height = height / ratio + 'px';
    },

    sizeElement: function (element, width, height) {
      if (!TandrilPage.sizes) TandrilPage.sizes = new Map();
      TandrilPage.sizes.set(element, [width, height]);
      TandrilPage.cssSize(element, width, height);
      TandrilPage.watchRatio();
    },

    // Sets every size again at the present ratio, and watches for the next
    // change of it: a media query on the present resolution stops matching.
    watchRatio: function () {
      const ratio = window.devicePixelRatio || 1;
      if (ratio === TandrilPage.watchedRatio) return;
      TandrilPage.watchedRatio = ratio;
      TandrilPage.sizes.forEach(function (size, element) {
        TandrilPage.cssSize(element, size[0], size[1]);
      });
      matchMedia('(resolution: ' + ratio + 'dppx)').addEventListener('change', TandrilPage.watchRatio, { once: true });
    },

    // The picture's pixels as ImageData over wasm memory, made anew when
    // memory has grown, which leaves the old view empty.
    imageData: function (picture) {
      if (!picture.imageData || picture.imageData.data.buffer !== HEAPU8.buffer) {
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, picture.pixels, picture.width * picture.height * 4);
        picture.imageData = new ImageData(bytes, picture.width, picture.height);
      }
      return picture.imageData;
    },

    put: function (picture, left, top, width, height) {
      if (picture.width === 0 || picture.height === 0) return;
      picture.context.putImageData(TandrilPage.imageData(picture), 0, 0, left, top, width, height);
    },

    showPicture: function (element, pixels, width, height) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      // A canvas kept in memory (willReadFrequently), not on the GPU: the
      // picture only ever comes from memory. WebKitGTK composites a GPU
      // canvas as a layer of its own, which without a GPU it redraws whole
      // in software at every frame the canvas changes; kept in memory, the
      // canvas is painted with the page, only where it changed. Chromium
      // and Firefox took the same CPU either way.
      const picture = {
        canvas: canvas,
        context: canvas.getContext('2d', { alpha: false, willReadFrequently: true }),
        pixels: pixels,
        width: width,
        height: height,
        imageData: null,
      };
      // What the picture shows, for those who cannot see it: the name the
      // element gives it (data-label), as an image's.
      if (element.dataset.label) {
        canvas.setAttribute('role', 'img');
        canvas.setAttribute('aria-label', element.dataset.label);
      }
      // The picture starts white: so does the canvas, filled rather than
      // put, which would copy every pixel of it.
      picture.context.fillStyle = '#ffffff';
      picture.context.fillRect(0, 0, width, height);
      // A lost canvas comes back blank: it takes the whole picture again.
      canvas.addEventListener('contextrestored', function () {
        TandrilPage.put(picture, 0, 0, width, height);
      });
      if (!TandrilPage.pictures) TandrilPage.pictures = new Map();
      // A grown picture replaces the element's last one, whose canvas is
      // sized no more.
      const replaced = TandrilPage.pictures.get(element);
      if (replaced) TandrilPage.sizes.delete(replaced.canvas);
      TandrilPage.pictures.set(element, picture);
      element.replaceChildren(canvas);
      TandrilPage.sizeElement(canvas, width, height);
    },
  },

  tandril_page_now: function () {
    return performance.now();
  },

  tandril_page_pixel_ratio: function () {
    return window.devicePixelRatio || 1;
  },

  tandril_page_request_frame__deps: ['$TandrilPage'],
  tandril_page_request_frame: function () {
    if (TandrilPage.framePending) return;
    TandrilPage.framePending = true;
    requestAnimationFrame(function (now) {
      TandrilPage.framePending = false;
      _tandril_frame(now);
    });
  },

  tandril_page_show_element__deps: ['$TandrilPage'],
  tandril_page_show_element: function (id, shown) {
    TandrilPage.element(id).hidden = !shown;
  },

  tandril_page_element_size__deps: ['$TandrilPage'],
  tandril_page_element_size: function (id, width, height) {
    const box = TandrilPage.element(id).getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.round(box.width * ratio);
    HEAP32[height >> 2] = Math.round(box.height * ratio);
  },

  tandril_page_size_element__deps: ['$TandrilPage'],
  tandril_page_size_element: function (id, width, height) {
    TandrilPage.sizeElement(TandrilPage.element(id), width, height);
  },

  tandril_page_show_picture__deps: ['$TandrilPage'],
  tandril_page_show_picture: function (id, pixels, width, height) {
    TandrilPage.showPicture(TandrilPage.element(id), pixels, width, height);
  },

  tandril_page_put_picture__deps: ['$TandrilPage'],
  tandril_page_put_picture: function (id, rects, count) {
    const picture = TandrilPage.pictures.get(TandrilPage.element(id));
    for (let i = 0, at = rects >> 2; i < count; ++i, at += 4)
      TandrilPage.put(picture, HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]);
  },

  // The dialog holds an element of class "title" and one of class "text";
  // the text's lines are shown as they are (CSS white-space: pre-line).
  tandril_page_show_dialog__deps: ['$TandrilPage'],
  tandril_page_show_dialog: function (id, title, text, warning) {
    const dialog = TandrilPage.element(id);
    dialog.querySelector('.title').textContent = UTF8ToString(title);
    dialog.querySelector('.text').textContent = UTF8ToString(text).replace(/\r\n/g, '\n');
    dialog.classList.toggle('warning', warning !== 0);
    if (!dialog.open) dialog.showModal();
  },
});
