// Draws the splash logo and the application icon and writes them in the
// exact file formats the program and the Windows resource script embed,
// and the icon in the sizes the web app's manifest names.
// Run it by hand when the artwork changes and commit what it writes:
//     cmake --build --preset dev --target update_art
// or: build/dev/res/make_art <output folder>
//
// The drawing is plain QPainter geometry and font outlines, converted with
// exact arithmetic, so the same Qt and the same font give byte-identical
// files on every run and machine.

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QtMath>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int SplashSize = 600;
constexpr int IconSize = 64; // the size the icon is designed at
// The sizes Windows asks an icon resource for: small and large icons at
// 100 %, 125 %, 150 % and 200 %, and Explorer's largest view.
constexpr int WindowsIconSizes[] = {16, 20, 24, 32, 48, 64, 256};
// Sizes stored as PNG inside the .ico: Windows Vista and later read them,
// and a 256 px bitmap would take 256 KiB.
constexpr int PngInIcoFrom = 256;
// The web app manifest's icons.
constexpr int WebIconSizes[] = {192, 512};
constexpr int DotsPerMetre = 3780; // 96 pixels per inch
constexpr std::uint32_t BmpHeaderSize = 14 + 40;

void put16(QByteArray& out, std::uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// BITMAPINFOHEADER. A positive height means the rows are stored bottom-up.
void putInfoHeader(QByteArray& out, int width, int height, int bits, std::uint32_t imageBytes)
{
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);    // planes
    put16(out, std::uint32_t(bits));
    put32(out, 0);    // BI_RGB: uncompressed
    put32(out, imageBytes);
    put32(out, DotsPerMetre);
    put32(out, DotsPerMetre);
    put32(out, 0);    // colours used: none, no palette
    put32(out, 0);    // important colours: all
}

// A 24-bit bottom-up BMP file. The logo is pure grey, so each pixel is
// reduced to its grey level: no colour cast can creep in from antialiasing.
QByteArray bmpFile(const QImage& image)
{
    const int rowBytes = (image.width() * 3 + 3) / 4 * 4;
    const auto imageBytes = std::uint32_t(rowBytes * image.height());

    QByteArray out;
    out.append("BM");
    put32(out, BmpHeaderSize + imageBytes);
    put32(out, 0); // reserved
    put32(out, BmpHeaderSize);
    putInfoHeader(out, image.width(), image.height(), 24, imageBytes);

    for (int y = image.height() - 1; y >= 0; --y) {
        const QByteArray::size_type start = out.size();
        for (int x = 0; x < image.width(); ++x) {
            const char grey = char(qGray(image.pixel(x, y)));
            out.append(grey).append(grey).append(grey);
        }
        out.append(QByteArray(rowBytes - (out.size() - start), '\0'));
    }
    return out;
}

// The CRC-32 of PNG chunks (ISO 3309, as zlib's).
std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= std::uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

void putChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    putBigEndian32(out, std::uint32_t(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    putBigEndian32(out, crc32(typed));
}

int paeth(int left, int up, int upLeft)
{
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc)
        return left;
    return pb <= pc ? up : upLeft;
}

// One row of RGBA bytes filtered with PNG filter `type` (0 to 4) against the
// row above (all zero for the first).
QByteArray filterRow(const QByteArray& row, const QByteArray& above, int type)
{
    constexpr int Bpp = 4;
    QByteArray out(row.size() + 1, '\0');
    out[0] = char(type);
    for (int i = 0; i < row.size(); ++i) {
        const int x = std::uint8_t(row[i]);
        const int a = i >= Bpp ? std::uint8_t(row[i - Bpp]) : 0;
        const int b = std::uint8_t(above[i]);
        const int c = i >= Bpp ? std::uint8_t(above[i - Bpp]) : 0;
        const int predicted = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth(a, b, c) : 0;
        out[i + 1] = char((x - predicted) & 0xFF);
    }
    return out;
}

// The rows' filtered bytes: every row with `type`, or with -1 each row with
// the filter whose bytes sum smallest as signed values (libpng's heuristic).
QByteArray filteredRows(const QImage& image, int type)
{
    QByteArray all;
    QByteArray above(image.width() * 4, '\0');
    for (int y = 0; y < image.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            row.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p))).append(char(qAlpha(p)));
        }
        QByteArray best;
        long bestSum = -1;
        for (int t = type < 0 ? 0 : type; t <= (type < 0 ? 4 : type); ++t) {
            const QByteArray candidate = filterRow(row, above, t);
            long sum = 0;
            for (int i = 1; i < candidate.size(); ++i)
                sum += std::abs(int(std::int8_t(candidate[i])));
            if (bestSum < 0 || sum < bestSum) {
                best = candidate;
                bestSum = sum;
            }
        }
        all.append(best);
        above = row;
    }
    return all;
}

// A plain 8-bit RGBA PNG (straight alpha, no other chunks) as small as zlib's
// best compression gets it with the best of the filter choices tried: the
// files count against a web page's budget.
QByteArray pngFile(const QImage& image)
{
    QByteArray smallest;
    for (int type = -1; type <= 4; ++type) {
        const QByteArray compressed = qCompress(filteredRows(image, type), 9).mid(4); // a zlib stream
        if (smallest.isEmpty() || compressed.size() < smallest.size())
            smallest = compressed;
    }
    QByteArray header;
    putBigEndian32(header, std::uint32_t(image.width()));
    putBigEndian32(header, std::uint32_t(image.height()));
    header.append(char(8)).append(char(6)); // 8 bits a channel, RGBA
    header.append(char(0)).append(char(0)).append(char(0)); // deflate, adaptive filters, not interlaced

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", smallest);
    putChunk(out, "IEND", {});
    return out;
}

// A classic 32-bit DIB as .ico files hold it: colour rows with alpha, then
// the 1-bit mask, which every Windows resource compiler and loader accepts.
QByteArray iconDib(const QImage& icon)
{
    const int size = icon.width();
    const int maskRowBytes = (size + 31) / 32 * 4;
    QByteArray out;
    // The DIB's height counts the colour rows and the mask rows together.
    putInfoHeader(out, size, size * 2, 32, std::uint32_t(size * size * 4));
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = icon.pixel(x, y);
            out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append(char(qAlpha(p)));
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < size; ++x) {
            if (qAlpha(icon.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

// An .ico of the given pictures, smallest first: 32-bit DIBs, and PNG from
// PngInIcoFrom pixels up.
QByteArray icoFile(const std::vector<QImage>& icons)
{
    std::vector<QByteArray> images;
    for (const QImage& icon : icons)
        images.push_back(icon.width() >= PngInIcoFrom ? pngFile(icon) : iconDib(icon));

    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 1); // type: icon
    put16(out, std::uint32_t(icons.size()));
    auto offset = std::uint32_t(6 + 16 * icons.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const int size = icons[i].width();
        out.append(char(size & 0xFF)).append(char(size & 0xFF)); // 256 is written 0
        out.append(char(0)).append(char(0)); // no palette, reserved
        put16(out, 1);  // planes
        put16(out, 32); // bits per pixel
        put32(out, std::uint32_t(images[i].size()));
        put32(out, offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    return out;
}

// DejaVu Sans Bold from its usual file, else by name, else any bold sans.
QFont logoFont()
{
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    QString family = QStringLiteral("DejaVu Sans");
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        family = QFontDatabase::applicationFontFamilies(id).first();

    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (!QFontInfo(font).family().startsWith(QStringLiteral("DejaVu")))
        std::fprintf(stderr, "make_art: DejaVu Sans Bold not found, using %s\n",
                     qPrintable(QFontInfo(font).family()));
    return font;
}

// The maker's logo: a ring open to the upper right with a disc leaving
// through the gap, and the name below in spaced capitals.
QImage drawSplash()
{
    QImage image(SplashSize, SplashSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);

    const QPointF centre(300, 244);
    const qreal outer = 96;
    const qreal inner = 70;
    const qreal gapStart = 20;  // degrees, counter-clockwise from three o'clock
    const qreal gapSpan = 62;

    QPainterPath ring;
    ring.arcMoveTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), gapStart + gapSpan);
    ring.arcTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), gapStart + gapSpan,
               360 - gapSpan);
    ring.arcTo(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner), gapStart,
               -(360 - gapSpan));
    ring.closeSubpath();
    p.drawPath(ring);

    // The disc sits in the gap, a little outside the ring's middle line.
    const qreal mid = (outer + inner) / 2 + 22;
    const qreal angle = qDegreesToRadians(gapStart + gapSpan / 2);
    const QPointF disc(centre.x() + mid * std::cos(angle), centre.y() - mid * std::sin(angle));
    p.drawEllipse(disc, 19.0, 19.0);
    p.drawEllipse(centre, 24.0, 24.0);

    QFont font = logoFont();
    font.setPixelSize(58);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 12);
    QPainterPath word;
    word.addText(0, 0, font, QStringLiteral("CORVANE"));
    // Centre on the ink, not the advance, so the trailing letter space and the
    // side bearings do not pull the word off the axis.
    const QRectF ink = word.boundingRect();
    p.translate(300 - ink.center().x(), 452 - ink.bottom());
    p.drawPath(word);
    return image;
}

// The icon's discs at IconSize, and their outline's colour.
struct IconDisc {
    qreal x, y, r;
    QRgb colour;
};
constexpr IconDisc IconDiscs[] = {
    {22.0, 23.0, 16.0, qRgb(222, 40, 36)},  // red
    {50.0, 19.0, 11.0, qRgb(136, 54, 170)}, // purple
    {39.0, 47.0, 13.0, qRgb(28, 44, 132)},  // dark blue
    {15.0, 50.0, 9.0, qRgb(46, 160, 66)},   // green
    {56.0, 37.5, 4.5, qRgb(0, 0, 0)},       // small black
};
constexpr QRgb IconOutline = qRgb(24, 24, 24);

// The picture with straight alpha, each channel v * 255 / alpha rounded to
// the nearest, halves to the even neighbour, in exact integers: Qt's own
// conversion picks code for the processor, and its approximate reciprocals
// round some pixels differently from one machine to the next.
QImage straightAlpha(const QImage& premultiplied)
{
    QImage straight(premultiplied.size(), QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            const int alpha = qAlpha(from[x]);
            const auto channel = [alpha](int v) {
                if (alpha == 0)
                    return 0;
                const int whole = v * 255 / alpha, rest = v * 255 % alpha;
                const int rounded = 2 * rest > alpha || (2 * rest == alpha && whole % 2) ? whole + 1 : whole;
                return std::min(rounded, 255);
            };
            to[x] = qRgba(channel(qRed(from[x])), channel(qGreen(from[x])), channel(qBlue(from[x])), alpha);
        }
    }
    return straight;
}

// Five outlined discs, like the animation's, on a transparent ground, drawn
// at IconSize and scaled to `size`. The outline keeps at least one pixel.
QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal scale = qreal(size) / IconSize;
    if (size != IconSize)
        p.scale(scale, scale);
    p.setPen(QPen(QColor(IconOutline), std::max(1.5, 1.0 / scale)));
    for (const IconDisc& d : IconDiscs) {
        p.setBrush(QColor(d.colour));
        p.drawEllipse(QPointF(d.x, d.y), d.r, d.r);
    }
    p.end();
    return straightAlpha(image);
}

// The icon with its antialiased edges in EdgeLevels + 1 steps instead of
// 256: the edges are what a PNG of flat discs spends its bytes on, and at
// web sizes the steps do not show. Pixels within a few levels of a colour of
// the artwork (where shapes meet) take that colour; fully transparent ones
// are left as they are.
QImage coarseEdges(const QImage& icon)
{
    constexpr int EdgeLevels = 6;
    constexpr int Near = 4;
    const auto level = [](int v) {
        const int steps = (v * EdgeLevels * 2 + 255) / (255 * 2); // to the nearest step
        return (steps * 255 * 2 + EdgeLevels) / (EdgeLevels * 2);
    };
    std::vector<QRgb> colours{IconOutline};
    for (const IconDisc& d : IconDiscs)
        colours.push_back(d.colour);

    QImage coarse = icon;
    for (int y = 0; y < coarse.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(coarse.scanLine(y));
        for (int x = 0; x < coarse.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0)
                continue;
            const auto own = std::find_if(colours.begin(), colours.end(), [p](QRgb c) {
                return std::abs(qRed(p) - qRed(c)) <= Near && std::abs(qGreen(p) - qGreen(c)) <= Near
                       && std::abs(qBlue(p) - qBlue(c)) <= Near;
            });
            const int alpha = level(qAlpha(p));
            if (alpha == 0)
                line[x] = 0;
            else if (own != colours.end())
                line[x] = (*own & 0xFFFFFF) | QRgb(alpha) << 24;
            else
                line[x] = qRgba(level(qRed(p)), level(qGreen(p)), level(qBlue(p)), alpha);
        }
    }
    return coarse;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application, but nothing is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QImage icon = drawIcon(IconSize);
    icon.setDotsPerMeterX(DotsPerMetre);
    icon.setDotsPerMeterY(DotsPerMetre);
    std::vector<QImage> windowsIcons;
    for (const int size : WindowsIconSizes)
        windowsIcons.push_back(size == IconSize ? icon : drawIcon(size));

    bool ok = writeFile(out.filePath(QStringLiteral("splash.bmp")), bmpFile(drawSplash()));
    ok = writeFile(out.filePath(QStringLiteral("tandril.ico")), icoFile(windowsIcons)) && ok;
    if (!icon.save(out.filePath(QStringLiteral("tandril.png")), "PNG")) {
        std::fprintf(stderr, "make_art: cannot write tandril.png\n");
        ok = false;
    }
    for (const int size : WebIconSizes)
        ok = writeFile(out.filePath(QStringLiteral("tandril-%1.png").arg(size)),
                       pngFile(coarseEdges(drawIcon(size))))
             && ok;
    return ok ? 0 : 1;
}
