#pragma once

#include <QImage>

// The picture the Wayland path draws on, white, in memory the kernel may back
// with huge pages. The copies into the tiles and the drawing run down the
// picture's columns, a page per row with small pages; with huge ones the
// picture needs a few TLB entries instead of thousands (about a tenth of the
// program's time here). The image owns its memory.
QImage MakeWaylandPicture(QSize pixels);
