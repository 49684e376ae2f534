#include "buffer_damage.h"

namespace {

qint64 Area(const QRect& r) { return qint64(r.width()) * r.height(); }

} // namespace

void TDamageRects::Add(const QRect& r)
{
    if (r.isEmpty())
        return;
    // Whatever the new rectangle meets joins it, until it meets no more.
    QRect joined = r;
    for (int i = 0; i < count_;) {
        QRect& held = rects_[std::size_t(i)];
        if (held.intersects(joined)) {
            joined |= held;
            held = rects_[std::size_t(--count_)];
            i = 0;
        } else {
            ++i;
        }
    }
    if (count_ < Capacity) {
        rects_[std::size_t(count_++)] = joined;
        return;
    }
    // All places taken: it joins the one it adds least to.
    int best = 0;
    qint64 bestCost = -1;
    for (int i = 0; i < count_; ++i) {
        const QRect& held = rects_[std::size_t(i)];
        const qint64 cost = Area(held | joined) - Area(held);
        if (bestCost < 0 || cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    rects_[std::size_t(best)] |= joined;
}

int TBufferDamage::AddBuffer()
{
    lacking_.emplace_back();
    lacking_.back().Add(picture_);
    return int(lacking_.size()) - 1;
}

void TBufferDamage::Changed(const QRect& pixels)
{
    const QRect part = pixels & picture_;
    if (part.isEmpty())
        return;
    for (TDamageRects& lack : lacking_)
        lack.Add(part);
    frame_.Add(part);
}
