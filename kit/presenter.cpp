#include "presenter.h"

#include "present_backing_store.h"
#include "present_xcb_shm.h"

#include <QGuiApplication>

#include <cmath>

Q_LOGGING_CATEGORY(lcPresent, "tandril.present", QtInfoMsg)

QImage ReadOnlyView(const QImage& picture, qreal ratio)
{
    QImage view(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(), picture.format());
    view.setDevicePixelRatio(ratio);
    return view;
}

QRect LogicalCover(const QRect& devicePixels, qreal ratio)
{
    const int left = int(std::floor(devicePixels.left() / ratio));
    const int top = int(std::floor(devicePixels.top() / ratio));
    const int right = int(std::ceil((devicePixels.right() + 1) / ratio));
    const int bottom = int(std::ceil((devicePixels.bottom() + 1) / ratio));
    return QRect(left, top, right - left, bottom - top);
}

QString XcbShmRefusal(const XcbShmFacts& facts)
{
    if (!facts.shm)
        return QStringLiteral("the X server does not offer MIT-SHM");
    if (facts.depth != 24 && facts.depth != 32)
        return QStringLiteral("the window is %1 bits deep").arg(facts.depth);
    if (facts.bitsPerPixel != 32)
        return QStringLiteral("images at depth %1 take %2 bits per pixel").arg(facts.depth).arg(facts.bitsPerPixel);
    if (facts.redMask != 0xFF0000 || facts.greenMask != 0x00FF00 || facts.blueMask != 0x0000FF)
        return QStringLiteral("the visual's colours lie elsewhere (red %1, green %2, blue %3)")
            .arg(facts.redMask, 0, 16)
            .arg(facts.greenMask, 0, 16)
            .arg(facts.blueMask, 0, 16);
    if (!facts.hostByteOrder)
        return QStringLiteral("the X server takes images in the other byte order");
    return {};
}

std::unique_ptr<TPresenter> MakePresenter(QWindow& window, QSize logical, QSize pixels)
{
    std::unique_ptr<TPresenter> presenter;
#ifdef TANDRIL_HAVE_XCB_SHM
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        presenter = MakeXcbShmPresenter(window, pixels);
#endif
    if (!presenter)
        presenter = std::make_unique<TBackingStorePresenter>(window, logical, pixels);
    qCDebug(lcPresent) << "presenting through" << presenter->Name();
    return presenter;
}
