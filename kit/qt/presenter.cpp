/*
 * Borrows a picture's pixels for reading and converts device pixels to logical ones.
 */
#include "presenter.h"

#include <cmath>

Q_LOGGING_CATEGORY(lcPresent, "tandril.present", QtInfoMsg)

QImage ReadOnlyPicture(const QImage& picture, qreal ratio)
{
    // Built on const bits, the view borrows them, so the picture's memory must outlive it.
    QImage view(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(), picture.format());
    view.setDevicePixelRatio(ratio);
    return view;
}

QSize LogicalSize(QSize devicePixels, qreal ratio)
{
    return QSize(qRound(devicePixels.width() / ratio), qRound(devicePixels.height() / ratio));
}

QRect LogicalCover(const QRect& devicePixels, qreal ratio)
{
    const int left = int(std::floor(devicePixels.left() / ratio));
    const int top = int(std::floor(devicePixels.top() / ratio));
    // right() is the last pixel inside, hence the + 1: at ratio 1.5, pixels 1 to 3 give left 0 and
    // right 3.
    const int right = int(std::ceil((devicePixels.right() + 1) / ratio));
    const int bottom = int(std::ceil((devicePixels.bottom() + 1) / ratio));
    return QRect(left, top, right - left, bottom - top);
}
