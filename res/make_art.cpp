// Draws the splash logo and the application icon and writes them in the
// exact file formats the program and the Windows resource script embed.
// Run it by hand when the artwork changes and commit what it writes:
//     cmake --build --preset dev --target update_art
// or: build/dev/res/make_art <output folder>
//
// The drawing is plain QPainter geometry and font outlines, so the same Qt
// and the same font give byte-identical files on every run.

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

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int SplashSize = 600;
constexpr int IconSize = 64;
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

// A one-entry .ico holding a classic 32-bit DIB (colour rows with alpha, then
// the 1-bit mask), which every Windows resource compiler and loader accepts.
QByteArray icoFile(const QImage& icon)
{
    const int size = icon.width();
    const int maskRowBytes = (size + 31) / 32 * 4;
    const auto dibBytes = std::uint32_t(40 + size * size * 4 + maskRowBytes * size);

    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 1); // type: icon
    put16(out, 1); // one image
    out.append(char(size)).append(char(size));
    out.append(char(0)).append(char(0)); // no palette, reserved
    put16(out, 1);  // planes
    put16(out, 32); // bits per pixel
    put32(out, dibBytes);
    put32(out, 6 + 16);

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

// Five outlined discs, like the animation's, on a transparent ground.
QImage drawIcon()
{
    QImage image(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(24, 24, 24), 1.5));

    struct Disc { qreal x, y, r; QColor colour; };
    const Disc discs[] = {
        {22.0, 23.0, 16.0, QColor(222, 40, 36)},  // red
        {50.0, 19.0, 11.0, QColor(136, 54, 170)}, // purple
        {39.0, 47.0, 13.0, QColor(28, 44, 132)},  // dark blue
        {15.0, 50.0, 9.0, QColor(46, 160, 66)},   // green
        {56.0, 37.5, 4.5, QColor(0, 0, 0)},       // small black
    };
    for (const Disc& d : discs) {
        p.setBrush(d.colour);
        p.drawEllipse(QPointF(d.x, d.y), d.r, d.r);
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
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
    QImage icon = drawIcon();
    icon.setDotsPerMeterX(DotsPerMetre);
    icon.setDotsPerMeterY(DotsPerMetre);

    bool ok = writeFile(out.filePath(QStringLiteral("splash.bmp")), bmpFile(drawSplash()));
    ok = writeFile(out.filePath(QStringLiteral("tandril.ico")), icoFile(icon)) && ok;
    if (!icon.save(out.filePath(QStringLiteral("tandril.png")), "PNG")) {
        std::fprintf(stderr, "make_art: cannot write tandril.png\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
