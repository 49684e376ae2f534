#include "buffer_damage.h"
#include "pixel_rects.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr QRect Picture(0, 0, 200, 120);

QRegion Covered(const TDamage& rects)
{
    QRegion region;
    for (const TPixelRect& r : rects)
        region += ToQRect(r);
    return region;
}

qint64 Area(const TDamage& rects)
{
    qint64 area = 0;
    for (const TPixelRect& r : rects)
        area += Area(r);
    return area;
}

// Copies what a buffer lacks from the picture, as a presenter does when the
// buffer comes back from the screen; returns how many pixels it copied.
qint64 BringUpToDate(TBufferDamage& damage, int buffer, QImage& target, const QImage& picture)
{
    qint64 copied = 0;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const TPixelRect& lacking : damage.Lacking(buffer)) {
        const QRect r = ToQRect(lacking);
        painter.drawImage(r.topLeft(), picture, r);
        copied += qint64(r.width()) * r.height();
    }
    damage.Filled(buffer);
    return copied;
}

} // namespace

// Buffers that take turns with the screen, each brought up to date only with
// what it lacks, always show the whole picture as it stands; after their
// first filling they never take the whole picture again.
TEST(BufferDamage, BuffersTakingTurnsShowThePictureCopyingOnlyWhatTheyLack)
{
    QImage picture(Picture.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    TBufferDamage damage(Picture);
    std::array<QImage, 3> buffers;
    for (QImage& b : buffers) {
        b = QImage(Picture.size(), QImage::Format_RGB32);
        b.fill(Qt::black);  // what fresh memory may hold: nothing of the picture
        damage.AddBuffer();
    }
    // Frames of a few discs each; the screen hands back buffers in an order
    // of its own, sometimes holding one over several frames.
    const std::vector<std::vector<QRect>> frames = {
        {{10, 10, 30, 30}, {50, 20, 40, 40}},
        {{12, 11, 30, 30}},
        {{150, 80, 60, 60}, {-5, -5, 20, 20}},  // partly outside the picture
        {{60, 60, 25, 25}, {61, 61, 25, 25}, {100, 0, 10, 120}},
        {},
        {{0, 0, 1, 1}},
    };
    const std::vector<int> turns = {0, 1, 0, 2, 1, 1};
    int colour = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        QPainter painter(&picture);
        for (const QRect& r : frames[f]) {
            painter.fillRect(r, QColor::fromHsv((colour += 47) % 360, 200, 220));
            damage.Changed(r);
        }
        painter.end();
        const int turn = turns[f];
        const qint64 copied = BringUpToDate(damage, turn, buffers[std::size_t(turn)], picture);
        EXPECT_EQ(buffers[std::size_t(turn)], picture) << "buffer " << turn << " after frame " << f;
        const bool firstFilling = std::find(turns.begin(), turns.begin() + long(f), turn) == turns.begin() + long(f);
        if (!firstFilling) {
            EXPECT_LT(copied, qint64(Picture.width()) * Picture.height() / 2) << "frame " << f;
        }
        EXPECT_TRUE(damage.Lacking(turn).Empty());
    }
}

// A commit carries what changed since the last one, cut to the picture; a
// buffer added later lacks the whole picture.
TEST(BufferDamage, FrameDamageIsWhatChangedSinceTheLastFrame)
{
    TBufferDamage damage(Picture);
    EXPECT_FALSE(damage.FrameDue());
    damage.Changed(QRect(190, 100, 30, 30));
    damage.Changed(QRect(300, 300, 5, 5));  // wholly outside: nothing
    damage.Changed(QRect(0, 0, 4, 4));
    EXPECT_EQ(Covered(damage.FrameDamage()), QRegion(QRect(190, 100, 10, 20)) + QRegion(QRect(0, 0, 4, 4)));
    damage.Sent();
    EXPECT_FALSE(damage.FrameDue());

    const int late = damage.AddBuffer();
    EXPECT_EQ(Covered(damage.Lacking(late)), QRegion(Picture));
    damage.Changed(QRect(5, 5, 2, 2));
    EXPECT_EQ(Covered(damage.FrameDamage()), QRegion(QRect(5, 5, 2, 2)));
    EXPECT_EQ(Covered(damage.Lacking(late)), QRegion(Picture));
}

struct RectsCase {
    const char* name;
    std::vector<QRect> added;
    qint64 mostArea;  // of the rectangles held, overlaps counted twice
    friend std::ostream& operator<<(std::ostream& os, const RectsCase& c) { return os << c.name; }
};

class DamageRects : public ::testing::TestWithParam<RectsCase> {};

// A buffer's rectangles cover every changed pixel, without counting the
// pixels of overlapping changes twice and without straying far beyond them.
TEST_P(DamageRects, CoverEveryChangeAndLittleMore)
{
    TDamage rects(TBufferDamage::MaxRects, TBufferDamage::RectCost);
    QRegion changed;
    for (const QRect& r : GetParam().added) {
        rects.Add(ToPixelRect(r));
        changed += r;
    }
    EXPECT_TRUE((changed - Covered(rects)).isEmpty());
    EXPECT_LE(Area(rects), GetParam().mostArea);
    EXPECT_LE(rects.Rects().size(), TBufferDamage::MaxRects);
}

std::vector<QRect> Scattered(int n)
{
    std::vector<QRect> rects;
    for (int i = 0; i < n; ++i)
        rects.emplace_back((i * 37) % 180, (i * 53) % 100, 10, 10);
    return rects;
}

INSTANTIATE_TEST_SUITE_P(Changes, DamageRects,
    ::testing::Values(
        RectsCase{"Nothing", {}, 0},
        RectsCase{"ApartStayApart", {{0, 0, 10, 10}, {50, 50, 10, 10}}, 200},
        // One disc over three ticks: one box around its path, counted once.
        RectsCase{"OneDiscMoving", {{10, 10, 40, 40}, {13, 12, 40, 40}, {16, 14, 40, 40}}, 46 * 44},
        // A thin rectangle between two: joining would copy more than apart.
        RectsCase{"BridgeBetweenTwo", {{0, 0, 10, 10}, {30, 0, 10, 10}, {5, 0, 30, 5}}, 100 + 100 + 150},
        RectsCase{"ManyScattered", Scattered(20), 200 * 120},
        RectsCase{"Empty", {QRect(), QRect(5, 5, 0, 3)}, 0}),
    [](const auto& info) { return std::string(info.param.name); });
