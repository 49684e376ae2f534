// One tile of the Wayland path alone, against a real compositor (the e2e test
// runs these in a weston of its own; elsewhere they are skipped): its buffers
// taking turns with the compositor, each brought up to date with exactly
// what it lacks, and the damage each commit names.
#include "wayland_globals.h"
#include "wayland_proxy.h"
#include "wayland_shm_pool.h"
#include "wayland_tile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace {

struct TileCase {
    const char* name;
    QSize picture;
    QRect area;     // the tile's, of the picture
    int scale;
    QRect first;    // changed while buffer 0 is held: goes out in buffer 1
    QRect second;   // changed once buffer 0 is back: buffer 0 takes it and the first
    friend std::ostream& operator<<(std::ostream& os, const TileCase& c) { return os << c.name; }
};

// A picture no two neighbouring pixels of which are alike.
QImage Pattern(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255));
    return picture;
}

void Paint(QImage& picture, const QRect& r, QRgb colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            picture.setPixel(x, y, colour);
}

// Pixels of the tile's buffer that differ from the picture over the part
// shown.
int Stale(const TWaylandTile& tile, int slot, const QImage& picture, const QRect& shown)
{
    int stale = 0;
    const QRect area = tile.Area();
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x) {
            uint32_t held = 0;
            std::memcpy(&held, tile.Pixels(slot) + (y - area.y()) * tile.Stride() + (x - area.x()) * 4, 4);
            if (held != picture.pixel(x, y))
                ++stale;
        }
    return stale;
}

class WaylandTileInCompositor : public ::testing::TestWithParam<TileCase> {
protected:
    void SetUp() override
    {
        display_ = wl_display_connect(nullptr);
        if (!display_)
            GTEST_SKIP() << "no Wayland compositor";
        globals_ = TWaylandGlobals::Bind(display_);
        ASSERT_TRUE(globals_) << "the compositor lacks what the tiles need";
        parent_.reset(wl_compositor_create_surface(globals_->Compositor()));
    }

    void TearDown() override
    {
        if (!display_)
            return;
        parent_.reset();
        globals_.reset();
        wl_display_roundtrip(display_);
        wl_display_disconnect(display_);
    }

    // The compositor has handled every request and sent what follows.
    void Roundtrip() { ASSERT_GE(wl_display_roundtrip(display_), 0); }

    wl_display* display_ = nullptr;
    std::unique_ptr<TWaylandGlobals> globals_;
    TWlSurface parent_;
};

TEST_P(WaylandTileInCompositor, BuffersTakeTurnsAndTakeWhatTheyLack)
{
    const TileCase c = GetParam();
    QImage picture = Pattern(c.picture);
    // The tile's bytes lie amid the pool's, between bytes it must not touch.
    constexpr std::size_t Before = 4096;
    const std::size_t bytes = TWaylandTile::PoolBytes(c.area, c.scale);
    const std::unique_ptr<TShmPool> pool = TShmPool::Make(globals_->Shm(), Before + bytes + 4096);
    ASSERT_TRUE(pool);
    std::memset(pool->Pixels(), 0xA5, pool->Bytes());
    auto tile = std::make_unique<TWaylandTile>(globals_->Compositor(), globals_->Subcompositor(), parent_.get(),
                                               *pool, Before, c.area, c.scale);
    tile->Show(picture.rect());
    const QRect shown = c.area;

    // The first commit: all of the tile, in buffer 0.
    tile->Changed(c.area);
    ASSERT_TRUE(tile->Commit(picture));
    EXPECT_EQ(tile->LastSlot(), 0);
    EXPECT_EQ(tile->LastDamage(), std::vector<QRect>{QRect(QPoint(0, 0), c.area.size())});
    EXPECT_EQ(Stale(*tile, 0, picture, shown), 0);
    Roundtrip();

    // A change while the compositor holds buffer 0: buffer 1, naming only it.
    Paint(picture, c.first, qRgb(250, 10, 10));
    tile->Changed(c.first);
    ASSERT_TRUE(tile->FrameDue());
    ASSERT_TRUE(tile->Commit(picture));
    EXPECT_EQ(tile->LastSlot(), 1);
    EXPECT_EQ(tile->LastDamage(), std::vector<QRect>{c.first.translated(-c.area.topLeft())});
    EXPECT_EQ(Stale(*tile, 1, picture, shown), 0);
    EXPECT_FALSE(tile->FrameDue());

    // Buffer 1 shown, the compositor gives buffer 0 back; it is taken again
    // and brought up to date with both changes, though only the second is
    // named.
    Roundtrip();
    EXPECT_FALSE(tile->Held(0));
    EXPECT_TRUE(tile->Held(1));
    Paint(picture, c.second, qRgb(10, 250, 10));
    tile->Changed(c.second);
    ASSERT_TRUE(tile->Commit(picture));
    EXPECT_EQ(tile->LastSlot(), 0);
    EXPECT_EQ(tile->LastDamage(), std::vector<QRect>{c.second.translated(-c.area.topLeft())});
    EXPECT_EQ(Stale(*tile, 0, picture, shown), 0);

    // Both buffers held: the tile waits, and sends nothing.
    Paint(picture, c.first, qRgb(10, 10, 250));
    tile->Changed(c.first);
    if (tile->Held(1)) {
        EXPECT_FALSE(tile->Commit(picture));
        EXPECT_TRUE(tile->FrameDue());
    }

    // Nothing of the pool beyond the tile's own bytes was written.
    const auto untouched = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (pool->Pixels()[i] != 0xA5)
                return false;
        return true;
    };
    EXPECT_TRUE(untouched(0, Before));
    EXPECT_TRUE(untouched(Before + bytes, pool->Bytes()));
    tile.reset();
    Roundtrip();
}

// Cut to a smaller window, a tile sends the part shown, in whole surface
// pixels, and names all of it; grown again, all of it.
TEST_P(WaylandTileInCompositor, ACutSendsThePartShownWhole)
{
    const TileCase c = GetParam();
    const QImage picture = Pattern(c.picture);
    const std::unique_ptr<TShmPool> pool =
        TShmPool::Make(globals_->Shm(), TWaylandTile::PoolBytes(c.area, c.scale));
    ASSERT_TRUE(pool);
    TWaylandTile tile(globals_->Compositor(), globals_->Subcompositor(), parent_.get(), *pool, 0, c.area, c.scale);
    tile.Show(picture.rect());
    ASSERT_TRUE(tile.Commit(picture));
    Roundtrip();

    const QRect visible(0, 0, c.area.x() + 11 * c.scale, c.area.y() + 7 * c.scale);
    tile.Show(visible);
    ASSERT_TRUE(tile.FrameDue());
    ASSERT_TRUE(tile.Commit(picture));
    const QRect cut(c.area.topLeft(), QSize(11 * c.scale, 7 * c.scale));
    EXPECT_EQ(tile.LastDamage(), std::vector<QRect>{QRect(QPoint(0, 0), cut.size())});
    EXPECT_EQ(Stale(tile, tile.LastSlot(), picture, cut), 0);
    Roundtrip();

    tile.Show(picture.rect());
    ASSERT_TRUE(tile.Commit(picture));
    EXPECT_EQ(tile.LastDamage(), std::vector<QRect>{QRect(QPoint(0, 0), c.area.size())});
    EXPECT_EQ(Stale(tile, tile.LastSlot(), picture, c.area), 0);

    // Wholly outside the window: the tile shows nothing.
    tile.Show(QRect(0, 0, c.area.x(), c.area.y()));
    EXPECT_FALSE(tile.Shown());
    ASSERT_TRUE(tile.Commit(picture));
    EXPECT_EQ(tile.LastSlot(), -1);
    Roundtrip();
}

// A tile gives back the memory of the buffers the compositor does not hold
// (never of one it holds) once it sent nothing for a while, and its first
// buffer as soon as the compositor gives it back unchanged. A buffer given
// back is filled whole when it is next used.
TEST_P(WaylandTileInCompositor, TilesGiveBackTheBuffersTheyDoNotLend)
{
    const TileCase c = GetParam();
    QImage picture = Pattern(c.picture);
    const std::unique_ptr<TShmPool> pool = TShmPool::Make(globals_->Shm(), TWaylandTile::PoolBytes(c.area, c.scale));
    ASSERT_TRUE(pool);
    TWaylandTile tile(globals_->Compositor(), globals_->Subcompositor(), parent_.get(), *pool, 0, c.area, c.scale);
    const auto zeros = [&](int slot) {
        const uchar* given = tile.Pixels(slot);
        return std::all_of(given, given + tile.SlotBytes(), [](uchar b) { return b == 0; });
    };
    // Each buffer the compositor does not hold is given back; the one it
    // holds keeps the tile.
    const auto onlyTheHeldKept = [&] {
        for (int slot = 0; slot < TWaylandTile::Slots; ++slot)
            if (tile.Held(slot)) {
                EXPECT_FALSE(tile.Empty(slot));
                EXPECT_EQ(Stale(tile, slot, picture, c.area), 0) << "the buffer the compositor holds lost pixels";
            } else {
                EXPECT_TRUE(tile.Empty(slot));
                EXPECT_TRUE(zeros(slot)) << "the memory of buffer " << slot << " given back still holds pixels";
            }
    };
    const long timeless = 60'000;

    // The first buffer, sent whole: kept only while the compositor holds it
    // (weston's pixman reads it at each repaint; a compositor that copies
    // gives it back at once).
    tile.Show(picture.rect());
    EXPECT_TRUE(tile.FillsEmpty());
    ASSERT_TRUE(tile.Commit(picture));
    Roundtrip();
    tile.GiveBackIdle(timeless);
    onlyTheHeldKept();

    // While the tile changes, nothing more goes: the buffers take turns,
    // each taking only what it lacks.
    std::vector<bool> written;
    for (int slot = 0; slot < TWaylandTile::Slots; ++slot)
        written.push_back(!tile.Empty(slot));
    for (const QRect& change : {c.first, c.second, c.first}) {
        Paint(picture, change, qRgb(250, 10, 10));
        tile.Changed(change);
        ASSERT_TRUE(tile.Commit(picture));
        written[std::size_t(tile.LastSlot())] = true;
        Roundtrip();
        tile.GiveBackIdle(timeless);
        for (int slot = 0; slot < TWaylandTile::Slots; ++slot)
            EXPECT_EQ(tile.Empty(slot), !written[std::size_t(slot)]) << "buffer " << slot << " went back too soon";
    }
    EXPECT_FALSE(tile.FillsEmpty());

    // Idle for long enough: what the compositor does not hold goes.
    tile.GiveBackIdle(0);
    onlyTheHeldKept();

    // Used again, a buffer given back takes all of the tile; the commit names
    // only what changed.
    Paint(picture, c.second, qRgb(10, 250, 10));
    tile.Changed(c.second);
    EXPECT_TRUE(tile.FillsEmpty());
    ASSERT_TRUE(tile.Commit(picture));
    EXPECT_FALSE(tile.Empty(tile.LastSlot()));
    EXPECT_EQ(tile.LastDamage(), std::vector<QRect>{c.second.translated(-c.area.topLeft())});
    EXPECT_EQ(Stale(tile, tile.LastSlot(), picture, c.area), 0);
    Roundtrip();
}

INSTANTIATE_TEST_SUITE_P(Tiles, WaylandTileInCompositor,
    ::testing::Values(
        TileCase{"Inner", QSize(384, 256), QRect(128, 128, 128, 128), 1, QRect(140, 130, 20, 10),
                 QRect(200, 200, 30, 40)},
        TileCase{"LastColumnScale2", QSize(300, 200), QRect(256, 128, 44, 72), 2, QRect(260, 130, 30, 20),
                 QRect(290, 190, 10, 10)},
        TileCase{"Corner", QSize(100, 90), QRect(0, 0, 100, 90), 1, QRect(0, 0, 1, 1), QRect(99, 89, 1, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
