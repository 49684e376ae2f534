#include "present_xcb_shm.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace {

// A reply or error from xcb, freed with free() as xcb asks.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id)
{
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == id)
                    return visuals.data;
    return nullptr;
}

int BitsPerPixel(const xcb_setup_t* setup, int depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    return 0;
}

// The picture lives in a System V shared-memory segment that the X server
// reads from directly: a put request carries no pixels, only where they are.
class TXcbShmPresenter : public TPresenter {
public:
    TXcbShmPresenter(QWindow& window, xcb_connection_t* connection, int depth)
        : window_(window), connection_(connection), depth_(depth)
    {
    }

    ~TXcbShmPresenter() override
    {
        // The server may still be reading: let it finish before the memory goes.
        AwaitScreen();
        if (segment_)
            xcb_shm_detach(connection_, segment_);
        if (gc_)
            xcb_free_gc(connection_, gc_);
        xcb_flush(connection_);
        if (memory_)
            shmdt(memory_);
    }

    // Makes the segment and lets the server attach it; false if it cannot.
    QString Attach(QSize pixels)
    {
        const qsizetype bytes = qsizetype(pixels.width()) * pixels.height() * 4;
        const int id = shmget(IPC_PRIVATE, size_t(bytes), IPC_CREAT | 0600);
        if (id < 0)
            return QStringLiteral("no shared memory segment of %1 bytes").arg(bytes);
        void* memory = shmat(id, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return QStringLiteral("the shared memory segment cannot be mapped");
        }
        memory_ = memory;
        const xcb_shm_seg_t segment = xcb_generate_id(connection_);
        // Asked once and waited for: a server on another machine refuses.
        XcbReply<xcb_generic_error_t> error(
            xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, id, /*read_only=*/1)));
        // Once both sides have it mapped, the segment goes when both let go.
        shmctl(id, IPC_RMID, nullptr);
        if (error)
            return QStringLiteral("the X server cannot attach our shared memory (error %1)").arg(error->error_code);
        segment_ = segment;

        gc_ = xcb_generate_id(connection_);
        const uint32_t noExposures = 0;
        xcb_create_gc(connection_, gc_, xcb_window_t(window_.winId()), XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

        picture_ = QImage(static_cast<uchar*>(memory_), pixels.width(), pixels.height(), pixels.width() * 4,
                          QImage::Format_RGB32);
        picture_.fill(Qt::white);
        return {};
    }

    const char* Name() const override { return "MIT-SHM"; }

    QImage& Open() override { return picture_; }

    // One frame in flight: the puts of the last one are read before new ones
    // go (in practice answered long before, a tick having passed). A tick may
    // draw while the server still reads the last frame's puts; what it draws
    // goes again with the next frame, so the screen settles on the picture.
    void Present(std::span<const QRect> pixels) override
    {
        AwaitScreen();
        const xcb_window_t window = xcb_window_t(window_.winId());
        const QRect bounds = picture_.rect();
        for (const QRect& r : pixels) {
            const QRect part = r & bounds;
            if (part.isEmpty())
                continue;
            xcb_shm_put_image(connection_, window, gc_, uint16_t(bounds.width()), uint16_t(bounds.height()),
                              uint16_t(part.x()), uint16_t(part.y()), uint16_t(part.width()),
                              uint16_t(part.height()), int16_t(part.x()), int16_t(part.y()), uint8_t(depth_),
                              XCB_IMAGE_FORMAT_Z_PIXMAP, /*send_event=*/0, segment_, 0);
        }
        // The server answers requests in order: once this one is answered,
        // it has read every pixel of the puts before it. Not waited for here.
        if (fencing_)
            xcb_discard_reply(connection_, fence_);
        fence_ = xcb_get_input_focus(connection_).sequence;
        fencing_ = true;
        xcb_flush(connection_);
    }

    QImage Picture() override { return ReadOnlyPicture(picture_, window_.devicePixelRatio()); }

private:
    // Blocks only if the server has not yet read the last frame's pixels.
    void AwaitScreen()
    {
        if (!fencing_)
            return;
        fencing_ = false;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(connection_, fence_, &reply, &error))
            reply = xcb_wait_for_reply(connection_, fence_, &error);
        std::free(reply);
        std::free(error);
    }

    QWindow& window_;
    xcb_connection_t* connection_;
    int depth_;
    void* memory_ = nullptr;
    xcb_shm_seg_t segment_ = 0;
    xcb_gcontext_t gc_ = 0;
    QImage picture_;
    unsigned int fence_ = 0;
    bool fencing_ = false;
};

} // namespace

QString XcbShmRefusal(const XcbShmFacts& facts)
{
    if (!facts.shm)
        return QStringLiteral("the X server does not offer MIT-SHM");
    if (facts.depth != 24 && facts.depth != 32)
        return QStringLiteral("the window is %1 bits deep").arg(facts.depth);
    if (facts.bitsPerPixel != 32)
        return QStringLiteral("images at depth %1 take %2 bits per pixel").arg(facts.depth).arg(facts.bitsPerPixel);
    if (facts.redMask != 0xFF0000 || facts.greenMask != 0x00FF00 || facts.blueMask != 0x0000FF)
        return QStringLiteral("the visual's colours lie elsewhere (red %1, green %2, blue %3)")
            .arg(facts.redMask, 0, 16)
            .arg(facts.greenMask, 0, 16)
            .arg(facts.blueMask, 0, 16);
    if (!facts.hostByteOrder)
        return QStringLiteral("the X server takes images in the other byte order");
    return {};
}

std::unique_ptr<TPresenter> MakeXcbShmPresenter(QWindow& window, QSize pixels)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        qCDebug(lcPresent, "not on X11");
        return nullptr;
    }

    // One-off questions to the server, answered before the first frame.
    const xcb_window_t id = xcb_window_t(window.winId());
    const xcb_setup_t* const setup = xcb_get_setup(connection);
    const xcb_query_extension_reply_t* const extension = xcb_get_extension_data(connection, &xcb_shm_id);
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr));
    if (!geometry || !attributes) {
        qCDebug(lcPresent, "the window's depth and visual are unknown");
        return nullptr;
    }

    XcbShmFacts facts;
    facts.shm = extension && extension->present;
    facts.depth = geometry->depth;
    facts.bitsPerPixel = BitsPerPixel(setup, geometry->depth);
    if (const xcb_visualtype_t* visual = FindVisual(setup, attributes->visual)) {
        facts.redMask = visual->red_mask;
        facts.greenMask = visual->green_mask;
        facts.blueMask = visual->blue_mask;
    }
    facts.hostByteOrder = setup->image_byte_order ==
                          (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST);
    if (const QString refusal = XcbShmRefusal(facts); !refusal.isEmpty()) {
        qCDebug(lcPresent) << "no MIT-SHM:" << refusal;
        return nullptr;
    }

    auto presenter = std::make_unique<TXcbShmPresenter>(window, connection, facts.depth);
    if (const QString refusal = presenter->Attach(pixels); !refusal.isEmpty()) {
        qCDebug(lcPresent) << "no MIT-SHM:" << refusal;
        return nullptr;
    }
    return presenter;
}
