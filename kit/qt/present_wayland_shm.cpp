#include "present_wayland_shm.h"

#include "wayland_globals.h"
#include "wayland_picture.h"
#include "wayland_proxy.h"
#include "wayland_shm_pool.h"
#include "wayland_surface_life.h"
#include "tile_memory.h"
#include "wayland_tile.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>

#include <vector>

namespace {

// How long a frame callback is waited for before frames go on without it.
constexpr qint64 FrameWaitMs = 100;

// The memory of buffers the compositor does not hold that idle tiles keep
// (tile_memory.h): 256 tiles' worth, all of them up to 2048 x 2048. At 3840 x
// 2160 the discs cross more than that within seconds: with 8 MiB some 150
// tiles a second were filled anew and the program's CPU went up by half,
// with 16 MiB some 60 at a few percent more, with 24 MiB hardly any but
// memory beyond 1.3 times X11's. A tile gives back nothing within its first
// moments idle.
constexpr std::size_t SpareBytes = std::size_t(16) << 20;
constexpr qint64 SpareMinIdleMs = 250;
constexpr int SpareSweepMs = 250;

// The most memory a frame fills anew (tiles sent whole: the first frame on
// a surface, tiles whose memory went back). A picture sent whole then goes
// in parts over some frames, and a compositor that copies what it is sent
// gives each part back before the next is filled: at 3840 x 2160 the
// picture's second copy would take 32 MiB at once.
constexpr std::size_t FillBytesPerFrame = std::size_t(8) << 20;
// A part follows the last once the compositor has shown a frame since (and
// given back what it copied), or after this long without one.
constexpr qint64 FillWaitMs = 250;

// The picture goes to the compositor in square tiles, each a surface of its
// own. A compositor may treat a subsurface as transformed and repaint the
// bounding box of all its damage (weston 10 does, with a bilinear filter): a
// tick's few discs then cost it most of the picture. Per tile that box stays
// near the discs themselves.
constexpr int TileSize = 128;

// A window's own Wayland surface, or null while it has none.
wl_surface* SurfaceOf(QWindow& window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native && window.handle()
               ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window))
               : nullptr;
}

// The window system's own scale of a window's surface, whole surface pixels
// to ours; any scale Qt adds on top of it is in the picture already.
int SurfaceScale(const QWindow& window)
{
    return window.handle() ? qMax(1, qRound(window.handle()->devicePixelRatio())) : 1;
}

// The window's own surface holds the tiles; it is mapped only with a buffer,
// so it gets one transparent surface pixel, under the tiles.
std::size_t AnchorBytes(int scale) { return std::size_t(scale) * std::size_t(scale) * 4; }

class TWaylandShmPresenter : public TPresenter {
public:
    TWaylandShmPresenter(QWindow& window, wl_display* display, std::unique_ptr<TWaylandGlobals> globals,
                         QSize pixels)
        : window_(window), display_(display), globals_(std::move(globals)), picture_(MakeWaylandPicture(pixels)),
          life_(window, [this] { LetGoOfSurface(); })
    {
        // Changes that wait for a frame the compositor never asks for (the
        // last ones before the ticks stop, say) go once the wait is over.
        frameWait_.setSingleShot(true);
        QObject::connect(&frameWait_, &QTimer::timeout, [this] {
            if (frame_ && frameAsked_.hasExpired(FrameWaitMs - 1))
                frame_.reset();
            if (!frame_ && !failed_)
                Commit();
        });
        // What the tiles no longer use goes back a while after frames were
        // sent, also after the last.
        spareSweep_.setSingleShot(true);
        QObject::connect(&spareSweep_, &QTimer::timeout, [this] { GiveBackSpare(); });
        if (life_.Following())
            HangOnSurface();
    }

    ~TWaylandShmPresenter() override
    {
        LetGoOfSurface();
        globals_.reset();
        wl_display_flush(display_);
    }

    const char* Name() const override { return "Wayland"; }

    QImage& Open() override { return picture_; }

    void Present(std::span<const QRect> pixels) override
    {
        for (const QRect& r : pixels)
            Changed(r);
        due_ = true;
        // A compositor may never answer for a surface it no longer shows
        // (covered by another window): the frame is not waited for beyond
        // a few refreshes.
        if (frame_ && frameAsked_.hasExpired(FrameWaitMs))
            frame_.reset();
        // Between two frames the changes only gather.
        if (!frame_ && !failed_)
            Commit();
    }

    QImage Picture() override { return ReadOnlyPicture(picture_, window_.devicePixelRatio()); }

    bool Failed() const override { return failed_; }

    // Whether the picture hangs on the window's surface, with shared memory
    // for its tiles.
    bool Anchored() const { return anchor_ != nullptr; }

private:
    void Changed(const QRect& pixels)
    {
        // Without a surface there are no tiles: the whole picture goes once
        // there is one again.
        if (tiles_.empty())
            return;
        const QRect part = pixels & picture_.rect();
        if (part.isEmpty())
            return;
        const int size = tileSize_;
        const int left = part.left() / size, right = part.right() / size;
        const int top = part.top() / size, bottom = part.bottom() / size;
        for (int ty = top; ty <= bottom; ++ty)
            for (int tx = left; tx <= right; ++tx)
                tiles_[std::size_t(ty * tilesAcross_ + tx)]->Changed(part);
    }

    // The picture on the window's surface as it is now, at its scale: tiles
    // of whole surface pixels, each a subsurface of it, placed at its next
    // commit, their buffers and the window's own pixel in one pool. They all
    // show the whole picture at their first commit. False where the window
    // has no surface, or no shared memory can be had.
    bool HangOnSurface()
    {
        parent_ = SurfaceOf(window_);
        if (!parent_)
            return false;
        scale_ = SurfaceScale(window_);
        const int size = (TileSize + scale_ - 1) / scale_ * scale_;
        tileSize_ = size;
        tilesAcross_ = (picture_.width() + size - 1) / size;
        std::vector<QRect> areas;
        std::size_t bytes = AnchorBytes(scale_);
        for (int y = 0; y < picture_.height(); y += size)
            for (int x = 0; x < picture_.width(); x += size) {
                areas.push_back(QRect(x, y, size, size) & picture_.rect());
                bytes += TWaylandTile::PoolBytes(areas.back(), scale_);
            }
        pool_ = TShmPool::Make(globals_->Shm(), bytes);
        if (!pool_)
            return false;
        std::size_t offset = 0;
        tiles_.reserve(areas.size());
        for (const QRect& area : areas) {
            tiles_.push_back(std::make_unique<TWaylandTile>(globals_->Compositor(), globals_->Subcompositor(),
                                                            parent_, *pool_, offset, area, scale_));
            offset += TWaylandTile::PoolBytes(area, scale_);
        }
        anchor_ = pool_->CreateBuffer(offset, scale_, scale_, scale_ * 4, WL_SHM_FORMAT_ARGB8888);
        anchored_ = false;
        placed_ = false;
        return true;
    }

    // Everything of ours on the window's surface goes: the frame asked for,
    // the tiles, the window's pixel, then the pool. Called before Qt
    // destroys the surface, and before the tiles are made anew.
    void LetGoOfSurface()
    {
        frame_.reset();
        sending_.clear();
        tiles_.clear();
        anchor_.reset();
        pool_.reset();
        parent_ = nullptr;
        anchored_ = false;
        placed_ = false;
    }

    // Qt places a child window's surface in its parent's with requests that
    // the parent's next commit applies, and asks the parent to repaint for
    // that; Qt 6.4 then finds its buffer committed already and commits
    // nothing, and the picture's window stays unseen until something else
    // in the parent repaints (weston shows nothing until then). So the
    // surfaces around the picture's, out to the top-level, commit here,
    // inner first, as Qt meant them to: what they hold does not change.
    void CommitAncestors()
    {
        for (QWindow* outer = window_.parent(); outer; outer = outer->parent())
            if (wl_surface* surface = SurfaceOf(*outer))
                wl_surface_commit(surface);
    }

    void Commit()
    {
        // A window that is not shown may have lost its surface (Qt lets it go
        // when the window is hidden): nothing is sent until it is shown again.
        if (!due_ || !window_.isExposed())
            return;
        // On a new surface (the window shown again), or on an output of
        // another scale, the picture keeps its pixels, one to a device pixel:
        // its tiles and the window's pixel are made anew at the surface's
        // scale (Qt gives the window's surface the output's buffer scale,
        // which its next commit applies), and all of it is sent again; what
        // the old ones took goes first.
        if (!parent_ || SurfaceScale(window_) != scale_) {
            LetGoOfSurface();
            if (!SurfaceOf(window_))
                return;
            // Nothing hangs on a surface whose end Qt would not tell (the
            // window was made after the presenter: only now can that be
            // known).
            if (!life_.Following() || !HangOnSurface()) {
                // The picture goes on another way (presenter.h).
                qCDebug(lcPresent, "Wayland failed: no shared memory for the tiles, "
                                   "or Qt does not say when the window's surface goes");
                LetGoOfSurface();
                failed_ = true;
                return;
            }
            qCDebug(lcPresent, "Wayland: %zu tiles on the window's surface, scale %d", tiles_.size(), scale_);
        }
        // The part of the picture the window shows now: its surface, in
        // whole surface pixels.
        const QSize surface = window_.handle() ? window_.handle()->geometry().size() : window_.size();
        const QRect visible(QPoint(0, 0), surface * scale_);
        if (visible != visible_) {
            visible_ = visible;
            qCDebug(lcPresent, "Wayland: the window shows %dx%d of the picture", visible.width(), visible.height());
        }
        // The tiles this frame sends: each that changed, but no more than
        // FillBytesPerFrame of memory filled anew; the rest wait for the
        // next frame.
        bool waiting = false;
        std::size_t filling = 0;
        const bool mayFill = framedSinceFill_ || lastFill_.hasExpired(FillWaitMs);
        sending_.clear();
        for (auto& tile : tiles_) {
            tile->Show(visible);
            if (!tile->FrameDue())
                continue;
            if (tile->FillsEmpty()) {
                if (!mayFill || filling >= FillBytesPerFrame) {
                    waiting = true;
                    continue;
                }
                filling += tile->SlotBytes();
            }
            sending_.push_back(tile.get());
        }
        // The next frame is asked for with the tile that changed most: a
        // compositor answers for surfaces it shows (mutter only for those),
        // and that one is likeliest to be in sight.
        TWaylandTile* asking = nullptr;
        qint64 most = -1;
        for (TWaylandTile* tile : sending_) {
            if (!tile->Shown())
                continue;
            if (const qint64 area = tile->FrameArea(); area > most) {
                most = area;
                asking = tile;
            }
        }
        for (TWaylandTile* tile : sending_) {
            TWlCallback frame(tile == asking ? tile->AskFrame() : nullptr);
            if (tile->Commit(picture_)) {
                if (frame)
                    AwaitFrame(std::move(frame));
            } else {
                waiting = true;
            }
        }
        due_ = waiting;
        if (filling > 0) {
            framedSinceFill_ = false;
            lastFill_.start();
        }
        if (!spareSweep_.isActive())
            spareSweep_.start(SpareSweepMs);
        // The window's own surface: its pixel and the tiles' places, once
        // for each set of tiles, and the frame, should no tile have asked
        // for it. The first time, the window's own place in its parent too.
        if (!anchored_ || !frame_) {
            if (!anchored_)
                wl_surface_attach(parent_, anchor_.get(), 0, 0);
            anchored_ = true;
            if (!frame_)
                AwaitFrame(TWlCallback(wl_surface_frame(parent_)));
            wl_surface_commit(parent_);
            if (!placed_)
                CommitAncestors();
            placed_ = true;
        }
        wl_display_flush(display_);
    }

    void GiveBackSpare()
    {
        spare_.clear();
        std::size_t total = 0;
        for (const auto& tile : tiles_) {
            spare_.push_back({tile->IdleMs(), tile->SpareBytes()});
            total += spare_.back().bytes;
        }
        for (std::size_t i : ChooseSpareToGiveBack(spare_, SpareBytes, SpareMinIdleMs)) {
            total -= spare_[i].bytes;
            tiles_[i]->GiveBackIdle(0);
        }
        // Tiles too lately idle to choose: looked at again later.
        if (total > SpareBytes)
            spareSweep_.start(SpareSweepMs);
    }

    void AwaitFrame(TWlCallback frame)
    {
        frame_ = std::move(frame);
        wl_callback_add_listener(frame_.get(), &FrameListener, this);
        frameAsked_.start();
        frameWait_.start(int(FrameWaitMs));
    }

    static void OnFrame(void* data, wl_callback*, uint32_t)
    {
        auto* self = static_cast<TWaylandShmPresenter*>(data);
        self->frame_.reset();
        self->framedSinceFill_ = true;
        if (!self->failed_)
            self->Commit();
    }
    static constexpr wl_callback_listener FrameListener = {OnFrame};

    QWindow& window_;
    wl_display* display_;
    std::unique_ptr<TWaylandGlobals> globals_;
    QImage picture_;
    // What hangs on the window's surface, in the order it goes: the frame
    // asked for, the tiles, the window's pixel, the pool under both.
    wl_surface* parent_ = nullptr;  // Qt's; null while the window has none
    int scale_ = 1;                 // our pixels per surface pixel
    int tileSize_ = TileSize;
    int tilesAcross_ = 0;
    std::unique_ptr<TShmPool> pool_;
    TWlBuffer anchor_;
    std::vector<std::unique_ptr<TWaylandTile>> tiles_;
    std::vector<TWaylandTile*> sending_;  // by this frame, kept for its memory
    TWlCallback frame_;             // the compositor has yet to ask for the next frame
    TWaylandSurfaceLife life_;
    bool anchored_ = false;         // the window's surface holds the pixel and these tiles
    bool placed_ = false;           // the window's surface has its place in its parent's
    bool due_ = false;              // changes wait to be sent
    bool failed_ = false;
    QElapsedTimer frameAsked_;
    QTimer frameWait_;
    QTimer spareSweep_;
    std::vector<TSpareMemory> spare_;  // by the sweep, kept for its memory
    bool framedSinceFill_ = true;   // a frame was shown since memory was last filled anew
    QElapsedTimer lastFill_;
    QRect visible_;                 // the part of the picture the window showed at the last commit
};

} // namespace

std::unique_ptr<TPresenter> MakeWaylandShmPresenter(QWindow& window, QSize pixels)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display) {
        qCDebug(lcPresent, "not on Wayland");
        return nullptr;
    }
    const bool surface = SurfaceOf(window) != nullptr;
    std::unique_ptr<TWaylandGlobals> globals = TWaylandGlobals::Bind(display);
    if (!globals) {
        qCDebug(lcPresent, "the compositor lacks wl_compositor %u, wl_subcompositor or wl_shm",
                TWaylandGlobals::CompositorVersion);
        return nullptr;
    }
    auto presenter = std::make_unique<TWaylandShmPresenter>(window, display, std::move(globals), pixels);
    // A window not shown yet (or hidden) has no surface: the picture waits
    // in memory for the window to show, and hangs on its surface then.
    if (!surface) {
        qCDebug(lcPresent, "the picture's window has no Wayland surface yet: the picture waits for one");
    } else if (!presenter->Anchored()) {
        qCDebug(lcPresent, "no shared memory for Wayland buffers, or Qt does not say when the window's surface goes");
        return nullptr;
    }
    return presenter;
}
