#include "buffer_damage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr QRect Picture(0, 0, 200, 120);

// Copies what a buffer lacks from the picture, as a presenter does when the
// buffer comes back from the screen; returns how many pixels it copied.
qint64 BringUpToDate(TBufferDamage& damage, int buffer, QImage& target, const QImage& picture)
{
    qint64 copied = 0;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : damage.Lacking(buffer)) {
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
        EXPECT_TRUE(damage.Lacking(turn).isEmpty());
    }
}

// A commit carries exactly what changed since the last one, cut to the
// picture; a buffer added later lacks the whole picture.
TEST(BufferDamage, FrameDamageIsWhatChangedSinceTheLastFrame)
{
    TBufferDamage damage(Picture);
    EXPECT_FALSE(damage.FrameDue());
    damage.Changed(QRect(190, 100, 30, 30));
    damage.Changed(QRect(300, 300, 5, 5));  // wholly outside: nothing
    damage.Changed(QRect(0, 0, 4, 4));
    EXPECT_EQ(damage.FrameDamage(), QRegion(QRect(190, 100, 10, 20)) + QRegion(QRect(0, 0, 4, 4)));
    damage.Sent();
    EXPECT_FALSE(damage.FrameDue());
    EXPECT_TRUE(damage.FrameDamage().isEmpty());

    const int late = damage.AddBuffer();
    EXPECT_EQ(damage.Lacking(late), QRegion(Picture));
    damage.Changed(QRect(5, 5, 2, 2));
    EXPECT_EQ(damage.FrameDamage(), QRegion(QRect(5, 5, 2, 2)));
    EXPECT_EQ(damage.Lacking(late), QRegion(Picture));
}
