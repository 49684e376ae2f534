#pragma once

#include <QRect>
#include <QRegion>

#include <vector>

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
    const QRegion& Lacking(int buffer) const { return lacking_[std::size_t(buffer)]; }
    // The buffer now holds the picture as it stands.
    void Filled(int buffer) { lacking_[std::size_t(buffer)] = QRegion(); }

    // Changed since the last frame was sent.
    const QRegion& FrameDamage() const { return frame_; }
    bool FrameDue() const { return !frame_.isEmpty(); }
    // A frame with all of that has been sent.
    void Sent() { frame_ = QRegion(); }

private:
    QRect picture_;
    std::vector<QRegion> lacking_;
    QRegion frame_;
};
