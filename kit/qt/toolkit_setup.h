#pragma once

// Called before the application object exists: settings of the toolkit that
// are the program's own choice.
//  - On Wayland, Qt's client buffer integration would load EGL, and with it
//    Mesa's drivers and libLLVM (some 60 MB), at start-up, although nothing
//    here draws with OpenGL: the picture goes through shared memory and the
//    widgets through Qt's raster back buffers. So none is loaded, unless the
//    user chose one. Without one Qt 6.4 draws no windows' frames; where the
//    compositor draws none either (`compositorDrawsFrames` false: no
//    xdg-decoration, as in weston and GNOME's mutter), the windows draw
//    their own (window_frame.h). Other platforms ignore the setting.
void PrepareToolkit(bool compositorDrawsFrames);

// What PrepareToolkit was told; true where it was not called, so that
// windows made without it keep Qt's frames.
bool CompositorDrawsFrames();
