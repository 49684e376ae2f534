#pragma once

#include "damage.h"

#include <QRect>

#include <vector>

// Bookkeeping for a picture shown through several buffers that take turns
// with the screen: what each buffer lacks of the picture (everything changed
// since it was last brought up to date), and what changed since the last
// frame was sent. A buffer that comes back from the screen then takes only
// the pixels it lacks, never the whole picture.
//
// The lists are the shared changed rectangles (damage.h), for a part of the
// picture a few discs wide: a few rectangles each, and a rectangle costs
// nothing of its own worth counting (a copy row by row, a damage request
// among the commit's), so rectangles are merged only where their bounding
// box holds no more pixels than the two apart.
class TBufferDamage {
public:
    static constexpr std::size_t MaxRects = 8;
    static constexpr std::int64_t RectCost = 0;

    explicit TBufferDamage(QRect picture) : picture_(picture) {}

    // A new buffer lacks the whole picture. Returns its number.
    int AddBuffer();
    int Buffers() const { return int(lacking_.size()); }

    // Pixels of the picture changed (cut to the picture).
    void Changed(const QRect& pixels);

    // What this buffer lacks of the picture.
    const TDamage& Lacking(int buffer) const { return lacking_[std::size_t(buffer)]; }
    // The buffer now holds the picture as it stands.
    void Filled(int buffer) { lacking_[std::size_t(buffer)].Clear(); }
    // The buffer's pixels were given up: it lacks the whole picture again.
    void Emptied(int buffer);

    // Changed since the last frame was sent.
    const TDamage& FrameDamage() const { return frame_; }
    bool FrameDue() const { return !frame_.Empty(); }
    // A frame with all of that has been sent.
    void Sent() { frame_.Clear(); }

private:
    QRect picture_;
    std::vector<TDamage> lacking_;
    TDamage frame_{MaxRects, RectCost};
};
