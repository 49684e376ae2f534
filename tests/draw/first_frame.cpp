// The first frame of the benchmark build's fixed scene, as the Linux canvas
// draws it: the scene of seed 2017 placed on a WIDTH x HEIGHT area, stepped
// once and painted on a white picture of that size. Written as a binary PPM
// so that the frame the Windows program draws can be compared with it byte
// for byte.
//
// Usage: first_frame WIDTH HEIGHT FILE
#include "canvas.h"
#include "draw_scene.h"
#include "random.h"
#include "scene.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint64_t FixedSeed = 2017; // as bench/*/app_main.cpp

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
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT FILE\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    RandSeed(FixedSeed);
    if (width <= 0 || height <= 0 || !PlaceScene(width, height)) {
        std::fprintf(stderr, "the fixed scene does not fit a %d x %d area\n", width, height);
        return 1;
    }
    StepScene(width, height);
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    TCanvas canvas(picture);
    DrawScene(canvas);
    if (!WritePpm(argv[3], picture)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
