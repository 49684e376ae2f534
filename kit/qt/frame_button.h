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
    // Drawn dimmed while its window is inactive.
    void SetActive(bool active);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TKind kind_;
    bool restores_ = false;
    bool active_ = true;
};

// The title bar's colours. Active: the bar a shade darker than the window,
// so that it stands apart from a menu bar below it, and light, so that its
// marks (title, glyphs) are what is dark on it, in the text colour. Inactive:
// the bar flat, in the window's own colour, and the marks dimmed towards it,
// yet still readable (at least MinimumInactiveContrast against the bar).
struct TTitleColours {
    QColor bar;
    QColor ink;
};
TTitleColours TitleColours(const QPalette& palette, bool active);

// The contrast ratio of two colours as WCAG defines it, from 1 (the same
// lightness) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
constexpr double MinimumInactiveContrast = 3.0;
