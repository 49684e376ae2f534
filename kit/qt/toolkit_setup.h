#pragma once

// Called before the application object exists: settings of the toolkit that
// are the program's own choice.
//  - On Wayland, Qt's client buffer integration would load EGL, and with it
//    Mesa's drivers and libLLVM (some 60 MB), at start-up, although nothing
//    here draws with OpenGL: the picture goes through shared memory and the
//    widgets through Qt's raster back buffers. But Qt before 6.8 draws the
//    windows' frames (title bar, close box) only where such an integration
//    is loaded. So none is loaded where the windows get their frames without
//    it: from a compositor that draws them itself (`compositorDrawsFrames`,
//    xdg-decoration: kwin, sway), or from Qt 6.8 on. Where the user chose an
//    integration, that one is loaded. Other platforms ignore the setting.
void PrepareToolkit(bool compositorDrawsFrames);
