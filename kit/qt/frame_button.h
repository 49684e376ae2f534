#pragma once

#include <QAbstractButton>
#include <QColor>

class QPalette;

// A button on a window frame's title bar (window_frame.h): its glyph drawn in
// the text colour, on a rounded patch while the pointer is over it or it is
// held down. It never takes the focus: keys stay with the window's own
// widgets (Enter, Esc).
class TFrameButton : public QAbstractButton {
public:
    enum class TKind { Minimise, Maximise, Close };

    static constexpr int Size = 22; // square, logical pixels

    TFrameButton(TKind kind, QWidget* parent);

    // Maximise shows, and is named, "restore" while the window is maximised.
    void SetRestores(bool restores);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TKind kind_;
    bool restores_ = false;
};

// The title bar's colour: a shade darker than the window's, so that it
// stands apart from a menu bar below it, and light, so that its marks (icon,
// title, glyphs) are what is dark on it.
QColor TitleBarColour(const QPalette& palette);
