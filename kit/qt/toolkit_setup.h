#pragma once

// Called before the application object exists: settings of the toolkit that
// are the program's own choice.
//  - On Wayland, Qt's client buffer integration would load EGL, and with it
//    Mesa's drivers and libLLVM (some 40 MB), at start-up, although nothing
//    here draws with OpenGL: the picture goes through shared memory and the
//    widgets through Qt's raster back buffers. Unless the user chose an
//    integration, none is loaded. Other platforms ignore the setting.
void PrepareToolkit();
