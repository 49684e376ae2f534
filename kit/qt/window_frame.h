#pragma once

#include "frame_button.h"

#include <QFont>
#include <QMargins>
#include <QWidget>

#include <functional>

class QWindow;

// A window's frame of our own, for where the window system draws none: on
// Wayland, compositors without xdg-decoration (weston, GNOME's mutter) leave
// the frames to the programs, and Qt 6.4 draws its own only with a client
// buffer integration, which loads EGL, Mesa and libLLVM. Drawn inside the
// window as GNOME's own programs draw theirs: a title bar with the window's
// icon, its title and the buttons its flags ask for (minimise, maximise or
// restore, close); borders to resize it by while it is neither maximised nor
// of fixed size. The window becomes frameless to Qt and its contents lie
// within its contents margins, which the frame keeps. Moves and resizes are
// the window system's (QWindow::startSystemMove, startSystemResize).
//
// The frame is a child of its window, under the window's other children,
// and lives as long as the window.
class TWindowFrame : public QWidget {
public:
    // In logical pixels.
    static constexpr int TitleHeight = 30;
    static constexpr int BorderWidth = 4;
    // How far from a corner along either edge a press resizes both edges.
    static constexpr int CornerReach = 16;

    using TButton = TFrameButton::TKind;

    // Frames `window`, a top-level widget not yet shown, with the buttons its
    // window flags ask for. The window grows by the frame: its present size
    // stays its contents'. A resizable window keeps at least the width that
    // holds its buttons.
    explicit TWindowFrame(QWidget& window);

    // Where the title bar's parts lie, in the window's coordinates. Where the
    // bar is too narrow for all of them, the title is cut short, then goes,
    // and then the icon goes: an empty rectangle is a part not drawn.
    struct TTitleLayout {
        QRect icon;
        QRect title;
        QString text; // the title as drawn
    };
    TTitleLayout TitleLayout() const;
    // The title's font: the desktop's own for window titles, or where it
    // names none its font for programs, bold; the same in every window
    // whatever font the window itself has.
    static QFont TitleFont();
    // Asks the window system for its window menu at a point of the window
    // (a right-click on the title bar). The program's own asks the Wayland
    // compositor (xdg_toplevel.show_window_menu); tests stand in for it.
    std::function<void(QPoint at)> ShowWindowMenu;

    // The edges that a press at `at` (in the window's coordinates) resizes;
    // none where the window cannot be resized (maximised, fixed size) or the
    // point lies on no border.
    Qt::Edges ResizeEdgesAt(QPoint at) const;
    // Whether a press at `at` drags the window: the title bar, where no
    // button and no border is.
    bool MovesAt(QPoint at) const;
    // The button of that kind, null where the window's flags ask for none.
    QAbstractButton* Button(TButton kind) const;
    // The room the frame takes at the window's edges in its present state.
    QMargins FrameMargins() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool Resizable() const;
    bool Maximisable() const;
    void ToggleMaximised();
    // Buttons dimmed or not with the window's activation.
    void FollowActivation();
    // Follows the window's size and state: margins, place, buttons.
    void Arrange();
    QRect TitleRect() const;
    // The part of the title bar that holds its contents: below the top
    // border while there is one.
    QRect ContentRect() const;

    QWidget& window_;
    TFrameButton* minimise_ = nullptr;
    TFrameButton* maximise_ = nullptr;
    TFrameButton* close_ = nullptr;
    // Where a press on the title bar began, while the drag may still start.
    QPoint pressAt_;
    bool pressed_ = false;
};

// Frames `window` (see TWindowFrame) where the windows need frames of ours;
// elsewhere leaves it as it is and returns null.
TWindowFrame* FrameWindow(QWidget& window);

// Whether the windows need frames of ours: on Wayland where the compositor
// draws none (see PrepareToolkit).
bool WindowsNeedOwnFrames();

// Asks the Wayland compositor to show its menu for `window` at `at`, in the
// window's coordinates, for the latest press of the seat; false where the
// window is no Wayland toplevel.
bool AskForWindowMenu(QWindow& window, QPoint at);
