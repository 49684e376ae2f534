#include "window_frame.h"

#include "toolkit_setup.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformtheme.h>

#include <wayland-client.h>

namespace {

constexpr int ButtonSpacing = 6;
constexpr int IconSize = 16;
constexpr int Padding = 8; // between the bar's ends and what it holds

QColor OutlineColour(const QPalette& palette) { return palette.color(QPalette::Window).darker(140); }

} // namespace

TWindowFrame::TWindowFrame(QWidget& window)
    : QWidget(&window), window_(window)
{
    // The buttons the window's flags ask for, read before the window becomes
    // frameless, which drops them.
    const Qt::WindowFlags flags = window.windowFlags();
    if (flags & Qt::WindowMinimizeButtonHint) {
        minimise_ = new TFrameButton(TButton::Minimise, this);
        connect(minimise_, &QAbstractButton::clicked, &window, &QWidget::showMinimized);
    }
    if (flags & Qt::WindowMaximizeButtonHint) {
        maximise_ = new TFrameButton(TButton::Maximise, this);
        connect(maximise_, &QAbstractButton::clicked, this, &TWindowFrame::ToggleMaximised);
    }
    if (flags & Qt::WindowCloseButtonHint) {
        close_ = new TFrameButton(TButton::Close, this);
        connect(close_, &QAbstractButton::clicked, &window, &QWidget::close);
    }
    window.setWindowFlags(flags | Qt::FramelessWindowHint);
    ShowWindowMenu = [this](QPoint at) {
        if (QWindow* handle = window_.windowHandle())
            AskForWindowMenu(*handle, at);
    };
    setFocusPolicy(Qt::NoFocus);
    // Over the borders the pointer shows which way they resize.
    setMouseTracking(true);

    // The window's present size is its contents'; it grows by the frame as a
    // restored window has it.
    window.resize(window.width() + 2 * BorderWidth, window.height() + TitleHeight + BorderWidth);
    // However narrow it is made, the buttons fit between the borders.
    int buttons = 0;
    for (const TFrameButton* button : {minimise_, maximise_, close_})
        buttons += button != nullptr;
    const int least = 2 * BorderWidth + ButtonSpacing + buttons * (TFrameButton::Size + ButtonSpacing);
    if (window.minimumSize() != window.maximumSize() && window.minimumWidth() < least)
        window.setMinimumWidth(least);
    Arrange();
    lower();
    window.installEventFilter(this);
}

QMargins TWindowFrame::FrameMargins() const
{
    if (window_.isFullScreen())
        return QMargins();
    if (window_.isMaximized())
        return QMargins(0, TitleHeight, 0, 0);
    return QMargins(BorderWidth, TitleHeight, BorderWidth, BorderWidth);
}

bool TWindowFrame::Resizable() const
{
    return !window_.isMaximized() && !window_.isFullScreen() && window_.minimumSize() != window_.maximumSize();
}

bool TWindowFrame::Maximisable() const { return maximise_ && window_.minimumSize() != window_.maximumSize(); }

Qt::Edges TWindowFrame::ResizeEdgesAt(QPoint at) const
{
    const QRect all = window_.rect();
    if (!Resizable() || !all.contains(at))
        return {};
    const bool left = at.x() < BorderWidth;
    const bool right = at.x() > all.right() - BorderWidth;
    const bool top = at.y() < BorderWidth;
    const bool bottom = at.y() > all.bottom() - BorderWidth;
    // Near a corner, along either of its edges, both edges go.
    Qt::Edges edges;
    if (left || ((top || bottom) && at.x() < CornerReach))
        edges |= Qt::LeftEdge;
    else if (right || ((top || bottom) && at.x() > all.right() - CornerReach))
        edges |= Qt::RightEdge;
    if (top || ((left || right) && at.y() < CornerReach))
        edges |= Qt::TopEdge;
    else if (bottom || ((left || right) && at.y() > all.bottom() - CornerReach))
        edges |= Qt::BottomEdge;
    return edges;
}

bool TWindowFrame::MovesAt(QPoint at) const
{
    if (!TitleRect().contains(at) || ResizeEdgesAt(at))
        return false;
    for (const TFrameButton* button : {minimise_, maximise_, close_})
        if (button && button->geometry().contains(at))
            return false;
    return true;
}

QAbstractButton* TWindowFrame::Button(TButton kind) const
{
    switch (kind) {
    case TButton::Minimise:
        return minimise_;
    case TButton::Maximise:
        return maximise_;
    case TButton::Close:
        return close_;
    }
    return nullptr;
}

QRect TWindowFrame::TitleRect() const
{
    const QMargins margins = FrameMargins();
    return QRect(margins.left(), 0, window_.width() - margins.left() - margins.right(), margins.top());
}

QRect TWindowFrame::ContentRect() const
{
    // The top border is as thick as the side ones, and goes with them.
    const int border = FrameMargins().left();
    return TitleRect().adjusted(0, border, 0, 0);
}

QFont TWindowFrame::TitleFont()
{
    // The desktop's font for window titles where its theme names one (KDE's
    // does); else the font it gives its programs (GNOME's theme gives that
    // alone, and Qt's own stand-in for a title font, a 12-point default, is
    // no desktop's), bold, as GTK titles its windows.
    QFont font = QGuiApplication::font();
    if (const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme())
        if (const QFont* title = theme->font(QPlatformTheme::TitleBarFont))
            font = *title;
    font.setBold(true);
    // Every property its own, none taken from the window's font (a painter
    // fills those a font leaves unset from its widget's).
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

TWindowFrame::TTitleLayout TWindowFrame::TitleLayout() const
{
    TTitleLayout layout;
    const QRect bar = ContentRect();
    int left = bar.left() + Padding;
    int right = bar.right() - Padding;
    for (const TFrameButton* button : {minimise_, maximise_, close_})
        if (button && !button->isHidden())
            right = qMin(right, button->x() - Padding);
    // The icon only where it fits before the buttons with room to spare.
    if (!window_.windowIcon().isNull() && left + IconSize - 1 <= right) {
        layout.icon = QRect(left, bar.top() + (bar.height() - IconSize) / 2, IconSize, IconSize);
        left = layout.icon.right() + 1 + Padding;
    }
    // The title centred on the bar, or as near as the icon and buttons let
    // it, cut short where it does not fit between them.
    const QFontMetrics metrics(TitleFont());
    const int room = right - left + 1;
    if (room <= 0)
        return layout;
    layout.text = metrics.elidedText(window_.windowTitle(), Qt::ElideRight, room);
    const int width = metrics.horizontalAdvance(layout.text);
    // Too narrow even for the ellipsis alone: no title.
    if (layout.text.isEmpty() || width <= 0 || width > room) {
        layout.text.clear();
        return layout;
    }
    const int x = qBound(left, TitleRect().center().x() - width / 2, right + 1 - width);
    layout.title = QRect(x, bar.top(), width, bar.height());
    return layout;
}

void TWindowFrame::ToggleMaximised()
{
    if (!Maximisable())
        return;
    if (window_.isMaximized())
        window_.showNormal();
    else
        window_.showMaximized();
}

void TWindowFrame::Arrange()
{
    const QMargins margins = FrameMargins();
    if (window_.contentsMargins() != margins)
        window_.setContentsMargins(margins);
    setGeometry(window_.rect());
    setVisible(!window_.isFullScreen());
    if (maximise_) {
        maximise_->setVisible(Maximisable());
        maximise_->SetRestores(window_.isMaximized());
    }
    // Right to left from the bar's end, centred on what lies below its top
    // border, if it has one.
    const QRect bar = ContentRect();
    int right = bar.right() - ButtonSpacing;
    const int top = bar.top() + (bar.height() - TFrameButton::Size) / 2;
    for (TFrameButton* button : {close_, maximise_, minimise_}) {
        if (!button || button->isHidden())
            continue;
        button->move(right - TFrameButton::Size + 1, top);
        right -= TFrameButton::Size + ButtonSpacing;
    }
    FollowActivation();
}

void TWindowFrame::FollowActivation()
{
    const bool active = window_.isActiveWindow();
    for (TFrameButton* button : {minimise_, maximise_, close_})
        if (button)
            button->SetActive(active);
}

bool TWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            Arrange();
            break;
        case QEvent::ActivationChange:
            FollowActivation();
            update();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
            update(TitleRect());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TWindowFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool active = window_.isActiveWindow();
    const TTitleColours colours = TitleColours(palette(), active);
    const QMargins margins = FrameMargins();
    const QRect all = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.bar);
    painter.drawRect(QRect(0, 0, all.width(), margins.top()));
    painter.drawRect(QRect(0, margins.top(), margins.left(), all.height() - margins.top()));
    painter.drawRect(QRect(all.width() - margins.right(), margins.top(), margins.right(), all.height() - margins.top()));
    painter.drawRect(QRect(0, all.height() - margins.bottom(), all.width(), margins.bottom()));
    if (margins.left() > 0) {
        // A restored window's edge, against whatever lies behind it.
        painter.setPen(OutlineColour(palette()));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(all.adjusted(0, 0, -1, -1));
    }

    const TTitleLayout layout = TitleLayout();
    if (!layout.icon.isEmpty()) {
        // Faded with the rest of the bar while the window is inactive.
        painter.setOpacity(active ? 1.0 : 0.5);
        window_.windowIcon().paint(&painter, layout.icon);
        painter.setOpacity(1.0);
    }
    if (!layout.title.isEmpty()) {
        painter.setFont(TitleFont());
        painter.setPen(colours.ink);
        painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter, layout.text);
    }
}

void TWindowFrame::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton && MovesAt(at) && ShowWindowMenu) {
        // The window system's menu for the window, as on its own title bars.
        ShowWindowMenu(at);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (const Qt::Edges edges = ResizeEdgesAt(at); edges && window_.windowHandle()) {
        window_.windowHandle()->startSystemResize(edges);
    } else if (MovesAt(at)) {
        // The move starts once the pointer has moved: a double-click on the
        // bar is no move.
        pressAt_ = at;
        pressed_ = true;
    }
}

void TWindowFrame::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        if ((at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            pressed_ = false;
            if (window_.windowHandle())
                window_.windowHandle()->startSystemMove();
        }
        return;
    }
    pressed_ = false;
    switch (int(ResizeEdgesAt(at))) {
    case Qt::LeftEdge:
    case Qt::RightEdge:
        setCursor(Qt::SizeHorCursor);
        break;
    case Qt::TopEdge:
    case Qt::BottomEdge:
        setCursor(Qt::SizeVerCursor);
        break;
    case Qt::LeftEdge | Qt::TopEdge:
    case Qt::RightEdge | Qt::BottomEdge:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case Qt::RightEdge | Qt::TopEdge:
    case Qt::LeftEdge | Qt::BottomEdge:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

void TWindowFrame::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

void TWindowFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressed_ = false;
    if (event->button() == Qt::LeftButton && MovesAt(event->position().toPoint()))
        ToggleMaximised();
}

bool WindowsNeedOwnFrames()
{
    return !CompositorDrawsFrames() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

TWindowFrame* FrameWindow(QWidget& window) { return WindowsNeedOwnFrames() ? new TWindowFrame(window) : nullptr; }

bool AskForWindowMenu(QWindow& window, QPoint at)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native || !window.handle())
        return false;
    auto* toplevel = static_cast<wl_proxy*>(native->nativeResourceForWindow("xdg_toplevel", &window));
    auto* seat = static_cast<wl_proxy*>(native->nativeResourceForIntegration("wl_seat"));
    // The serial of the seat's latest input event: the press that asks.
    const auto serial = uint32_t(reinterpret_cast<quintptr>(native->nativeResourceForIntegration("serial")));
    if (!toplevel || !seat)
        return false;
    // xdg_toplevel.show_window_menu(seat, serial, x, y): request 4 of the
    // interface since its first version; Qt made the proxy, which carries
    // the request's signature.
    constexpr uint32_t ShowWindowMenuRequest = 4;
    wl_proxy_marshal_flags(toplevel, ShowWindowMenuRequest, nullptr, wl_proxy_get_version(toplevel), 0, seat, serial,
                           int32_t(at.x()), int32_t(at.y()));
    return true;
}
