#pragma once

#include <QRect>

#include <array>
#include <vector>

// A few rectangles covering what changed, kept without allocating: a new
// rectangle that meets one already held joins it (their bounding box; the
// rectangles of one disc from tick to tick overlap almost wholly), and when
// all places are taken the two whose joining adds least are joined. Covers at
// least every changed pixel, and a few more where rectangles were joined.
class TDamageRects {
public:
    static constexpr int Capacity = 8;

    void Add(const QRect& r);
    void Clear() { count_ = 0; }
    bool IsEmpty() const { return count_ == 0; }

    const QRect* begin() const { return rects_.data(); }
    const QRect* end() const { return rects_.data() + count_; }

private:
    std::array<QRect, Capacity> rects_{};
    int count_ = 0;
};

// Bookkeeping for a picture shown through several buffers that take turns
// with the screen: what each buffer lacks of the picture (everything changed
// since it was last brought up to date), and what changed since the last
// frame was sent. A buffer that comes back from the screen then takes only
// the pixels it lacks, never the whole picture.
class TBufferDamage {
public:
    explicit TBufferDamage(QRect picture) : picture_(picture) {}

    // A new buffer lacks the whole picture. Returns its number.
    int AddBuffer();
    int Buffers() const { return int(lacking_.size()); }

    // Pixels of the picture changed (cut to the picture).
    void Changed(const QRect& pixels);

    // What this buffer lacks of the picture.
    const TDamageRects& Lacking(int buffer) const { return lacking_[std::size_t(buffer)]; }
    // The buffer now holds the picture as it stands.
    void Filled(int buffer) { lacking_[std::size_t(buffer)].Clear(); }

    // Changed since the last frame was sent.
    const TDamageRects& FrameDamage() const { return frame_; }
    bool FrameDue() const { return !frame_.IsEmpty(); }
    // A frame with all of that has been sent.
    void Sent() { frame_.Clear(); }

private:
    QRect picture_;
    std::vector<TDamageRects> lacking_;
    TDamageRects frame_;
};
