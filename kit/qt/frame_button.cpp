#include "frame_button.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr int GlyphSize = 10;

QString NameOf(TFrameButton::TKind kind, bool restores)
{
    switch (kind) {
    case TFrameButton::TKind::Minimise:
        return TFrameButton::tr("Minimise");
    case TFrameButton::TKind::Maximise:
        return restores ? TFrameButton::tr("Restore") : TFrameButton::tr("Maximise");
    case TFrameButton::TKind::Close:
        return TFrameButton::tr("Close");
    }
    return QString();
}

double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb(), b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TTitleColours TitleColours(const QPalette& palette, bool active)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    if (active)
        return {window.darker(106), text};
    // Dimmed about halfway towards the bar, as GTK does, but never below the
    // contrast that keeps the title readable, whatever the palette.
    double share = 0.55;
    QColor ink = Mix(text, window, share);
    while (share > 0 && ContrastRatio(ink, window) < MinimumInactiveContrast + 0.2) {
        share = std::max(0.0, share - 0.05);
        ink = Mix(text, window, share);
    }
    return {window, ink};
}

TFrameButton::TFrameButton(TKind kind, QWidget* parent)
    : QAbstractButton(parent), kind_(kind)
{
    setAccessibleName(NameOf(kind_, restores_));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    resize(Size, Size);
}

void TFrameButton::SetRestores(bool restores)
{
    if (restores_ == restores)
        return;
    restores_ = restores;
    setAccessibleName(NameOf(kind_, restores_));
    update();
}

void TFrameButton::SetActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    update();
}

void TFrameButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TTitleColours colours = TitleColours(palette(), active_);
    if (isDown() || underMouse()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.bar.darker(isDown() ? 130 : 112));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    // The glyph centred, its lines on whole pixels.
    const QRectF glyph(QPointF((width() - GlyphSize) / 2, (height() - GlyphSize) / 2),
                       QSizeF(GlyphSize - 1, GlyphSize - 1));
    QPen pen(colours.ink, 1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.translate(0.5, 0.5);
    switch (kind_) {
    case TKind::Minimise:
        painter.drawLine(glyph.bottomLeft(), glyph.bottomRight());
        break;
    case TKind::Maximise:
        if (restores_) {
            // Two windows, the front one lower left.
            const qreal step = 3;
            painter.drawRect(glyph.adjusted(0, step, -step, 0));
            painter.drawPolyline(QPolygonF({glyph.topLeft() + QPointF(step, step), glyph.topLeft() + QPointF(step, 0),
                                            glyph.topRight(), glyph.bottomRight() - QPointF(0, step),
                                            glyph.bottomRight() - QPointF(step, step)}));
        } else {
            painter.drawRect(glyph);
        }
        break;
    case TKind::Close:
        painter.setRenderHint(QPainter::Antialiasing);
        pen.setWidthF(1.2);
        painter.setPen(pen);
        painter.drawLine(glyph.topLeft(), glyph.bottomRight());
        painter.drawLine(glyph.topRight(), glyph.bottomLeft());
        break;
    }
}
