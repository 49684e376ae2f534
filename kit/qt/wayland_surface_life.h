#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWindow;

// Tells when a window's Wayland surface goes, before it goes. Qt's Wayland
// plugin destroys a window's wl_surface whenever the window is hidden (a
// minimised main window hides its child windows, the picture's among them)
// and makes another when it is shown again; and the platform window itself
// may be destroyed and made anew. What hangs on the surface must go first.
class TWaylandSurfaceLife : public QObject {
    Q_OBJECT
public:
    TWaylandSurfaceLife(QWindow& window, std::function<void()> gone);
    ~TWaylandSurfaceLife() override;

    // Whether Qt's plugin says when the surface goes (it has said so since
    // Qt 6.3); without that nothing may hang on the surface.
    bool Following() const { return following_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void OnSurfaceGoing();

private:
    void FollowPlatformWindow();

    QWindow& window_;
    std::function<void()> gone_;
    QPointer<QObject> platform_;
    bool following_ = false;
};
