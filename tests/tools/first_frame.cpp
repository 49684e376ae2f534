// The picture of the benchmark build's fixed scene as the Linux program draws
// it: the scene of seed 2017 placed on a WIDTH x HEIGHT area, then TICKS
// ticks (1 unless given), each stepping the scene and painting it on a
// picture of that size that starts white. Written as a binary PPM so that
// what another build draws can be compared with it byte for byte.
//
// Usage: first_frame WIDTH HEIGHT FILE [TICKS]
#include "draw_scene.h"
#include "fixed_scene.h"
#include "image_pixels.h"
#include "raster_canvas.h"
#include "scene.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool WritePpm(const char* path, const QImage& picture)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width(), picture.height());
    std::vector<unsigned char> row(std::size_t(picture.width()) * 3);
    bool written = true;
    for (int y = 0; y < picture.height() && written; ++y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            row[3 * x] = qRed(pixel[x]);
            row[3 * x + 1] = qGreen(pixel[x]);
            row[3 * x + 2] = qBlue(pixel[x]);
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT FILE [TICKS]\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const long ticks = argc == 5 ? std::atol(argv[4]) : 1;
    if (ticks < 1) {
        std::fprintf(stderr, "TICKS must be a whole number from 1 up, not %s\n", argv[4]);
        return 2;
    }
    if (width <= 0 || height <= 0 || !PlaceFixedScene(width, height))
        return 1;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    TRasterCanvas canvas(PixelsOf(picture));
    for (long tick = 0; tick < ticks; ++tick) {
        StepScene(width, height);
        DrawScene(canvas);
    }
    if (!WritePpm(argv[3], picture)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
