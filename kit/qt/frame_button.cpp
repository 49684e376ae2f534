#include "frame_button.h"

#include <QPainter>
#include <QPalette>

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

} // namespace

QColor TitleBarColour(const QPalette& palette) { return palette.color(QPalette::Window).darker(106); }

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

void TFrameButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    if (isDown() || underMouse()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TitleBarColour(colours).darker(isDown() ? 130 : 112));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    // The glyph centred, its lines on whole pixels.
    const QRectF glyph(QPointF((width() - GlyphSize) / 2, (height() - GlyphSize) / 2),
                       QSizeF(GlyphSize - 1, GlyphSize - 1));
    QPen pen(colours.color(QPalette::WindowText), 1);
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
