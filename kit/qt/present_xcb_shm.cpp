#include "present_xcb_shm.h"

#include "memfd.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <cstdlib>
#include <vector>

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

// File descriptors travel only over a local socket; xcb would break the
// whole connection trying to send one over TCP.
bool LocalConnection(xcb_connection_t* connection)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// MIT-SHM 1.2 takes memory as a file descriptor.
bool TakesDescriptors(const xcb_shm_query_version_reply_t* version)
{
    return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
}

// The picture lives in memory shared with the X server, which reads from it
// directly: a put request carries no pixels, only where they are. The memory
// is a memfd where the server takes one: it has no name and goes with the
// last process that maps it, so no crash can leave it behind. Elsewhere a
// System V segment, marked for removal as soon as we have mapped it (Linux
// still lets the server attach it then): only a crash between making and
// mapping it could leave it until reboot.
class TXcbShmPresenter : public TPresenter {
public:
    TXcbShmPresenter(QWindow& window, xcb_connection_t* connection, int depth)
        : window_(window), connection_(connection), depth_(depth)
    {
        checks_.reserve(InitialChecks);
    }

    ~TXcbShmPresenter() override
    {
        // The server may still be reading: let it finish before the memory goes.
        AwaitScreen();
        // Errors here (the window already gone) matter to no one.
        if (segment_)
            xcb_discard_reply(connection_, xcb_shm_detach_checked(connection_, segment_).sequence);
        if (gc_)
            xcb_discard_reply(connection_, xcb_free_gc_checked(connection_, gc_).sequence);
        xcb_flush(connection_);
        if (memory_ && systemV_)
            shmdt(memory_);
        else if (memory_)
            munmap(memory_, bytes_);
    }

    // Makes the memory, lets the server attach it and makes the graphics
    // context, with one round trip; empty if all went well, else why not.
    QString Attach(QSize pixels, bool descriptors)
    {
        bytes_ = size_t(pixels.width()) * size_t(pixels.height()) * 4;
        const xcb_shm_seg_t segment = xcb_generate_id(connection_);
        xcb_void_cookie_t attach;
        if (descriptors) {
            const TMappedMemfd memfd = MapMemfd("tandril-picture", bytes_);
            if (!memfd.memory)
                return QStringLiteral("no memfd of %1 bytes can be mapped").arg(bytes_);
            memory_ = memfd.memory;
            // xcb closes the descriptor once it has sent it.
            attach = xcb_shm_attach_fd_checked(connection_, segment, memfd.fd, /*read_only=*/1);
        } else {
            const int id = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
            if (id < 0)
                return QStringLiteral("no shared memory segment of %1 bytes").arg(bytes_);
            void* memory = shmat(id, nullptr, 0);
            // From here on the segment goes when the last process detaches it.
            shmctl(id, IPC_RMID, nullptr);
            if (memory == reinterpret_cast<void*>(-1))
                return QStringLiteral("the shared memory segment cannot be mapped");
            memory_ = memory;
            systemV_ = true;
            attach = xcb_shm_attach_checked(connection_, segment, uint32_t(id), /*read_only=*/1);
        }

        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        const uint32_t noExposures = 0;
        const xcb_void_cookie_t createGc = xcb_create_gc_checked(connection_, gc, xcb_window_t(window_.winId()),
                                                                  XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        // Waited for once: a server on another machine refuses the segment.
        XcbReply<xcb_generic_error_t> attachError(xcb_request_check(connection_, attach));
        XcbReply<xcb_generic_error_t> gcError(xcb_request_check(connection_, createGc));
        if (!attachError)
            segment_ = segment;
        if (!gcError)
            gc_ = gc;
        if (attachError)
            return QStringLiteral("the X server cannot attach our shared memory (error %1)")
                .arg(attachError->error_code);
        if (gcError)
            return QStringLiteral("the X server makes no graphics context for the window (error %1)")
                .arg(gcError->error_code);

        picture_ = QImage(static_cast<uchar*>(memory_), pixels.width(), pixels.height(), pixels.width() * 4,
                          QImage::Format_RGB32);
        picture_.fill(Qt::white);
        return {};
    }

    const char* Name() const override { return "MIT-SHM"; }

    // The server reads the picture's own memory: drawing waits until it has
    // read the last frame, so it never shows a half-drawn one. In practice
    // the answer is in long before, a tick having passed since.
    QImage& Open() override
    {
        AwaitScreen();
        return picture_;
    }

    void Present(std::span<const QRect> pixels) override
    {
        // Frames sent with no tick between them (exposures): the checks of
        // the earlier ones are settled here if their answer is in already.
        Settle(/*wait=*/false);
        const xcb_window_t window = xcb_window_t(window_.winId());
        const QRect bounds = picture_.rect();
        for (const QRect& r : pixels) {
            const QRect part = r & bounds;
            if (part.isEmpty())
                continue;
            // Checked: an error waits for us rather than going to Qt's log.
            checks_.push_back(xcb_shm_put_image_checked(
                connection_, window, gc_, uint16_t(bounds.width()), uint16_t(bounds.height()), uint16_t(part.x()),
                uint16_t(part.y()), uint16_t(part.width()), uint16_t(part.height()), int16_t(part.x()),
                int16_t(part.y()), uint8_t(depth_), XCB_IMAGE_FORMAT_Z_PIXMAP, /*send_event=*/0, segment_, 0));
        }
        // The server answers requests in order: once this one is answered,
        // it has read every pixel of the puts before it and any error of
        // theirs has arrived. Not waited for here.
        if (fencing_)
            xcb_discard_reply(connection_, fence_);
        fence_ = xcb_get_input_focus(connection_).sequence;
        fencing_ = true;
        xcb_flush(connection_);
    }

    QImage Picture() override { return ReadOnlyPicture(picture_, window_.devicePixelRatio()); }

    bool Failed() const override { return failed_; }

private:
    // Puts awaiting their check, more than a frame's worth before a reply.
    static constexpr std::size_t InitialChecks = 256;

    // Blocks only if the server has not yet read the last frame's pixels;
    // then learns whether the puts since the last look went through.
    void AwaitScreen() { Settle(/*wait=*/true); }

    void Settle(bool wait)
    {
        if (!fencing_)
            return;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(connection_, fence_, &reply, &error)) {
            if (!wait)
                return;
            reply = xcb_wait_for_reply(connection_, fence_, &error);
        }
        fencing_ = false;
        std::free(reply);
        std::free(error);
        // The fence is answered: every check below is settled without a
        // round trip.
        for (const xcb_void_cookie_t cookie : checks_) {
            if (XcbReply<xcb_generic_error_t> putError{xcb_request_check(connection_, cookie)}; putError && !failed_) {
                failed_ = true;
                qCDebug(lcPresent, "MIT-SHM failed: the X server refuses a put (error %d)", putError->error_code);
            }
        }
        checks_.clear();
    }

    QWindow& window_;
    xcb_connection_t* connection_;
    int depth_;
    void* memory_ = nullptr;
    size_t bytes_ = 0;
    bool systemV_ = false;
    xcb_shm_seg_t segment_ = 0;
    xcb_gcontext_t gc_ = 0;
    QImage picture_;
    unsigned int fence_ = 0;
    bool fencing_ = false;
    std::vector<xcb_void_cookie_t> checks_;
    bool failed_ = false;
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

std::unique_ptr<TPresenter> MakeXcbShmPresenter(QWindow& window, QSize pixels, XcbShmMemory memory)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        qCDebug(lcPresent, "not on X11");
        return nullptr;
    }

    // One-off questions to the server, asked together and answered before
    // the first frame.
    const xcb_window_t id = xcb_window_t(window.winId());
    const xcb_setup_t* const setup = xcb_get_setup(connection);
    const xcb_query_extension_reply_t* const extension = xcb_get_extension_data(connection, &xcb_shm_id);
    const bool shm = extension && extension->present;
    const auto geometryAsked = xcb_get_geometry(connection, id);
    const auto attributesAsked = xcb_get_window_attributes(connection, id);
    XcbReply<xcb_shm_query_version_reply_t> version(
        shm ? xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr) : nullptr);
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryAsked, nullptr));
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesAsked, nullptr));
    if (!geometry || !attributes) {
        qCDebug(lcPresent, "the window's depth and visual are unknown");
        return nullptr;
    }

    XcbShmFacts facts;
    facts.shm = shm;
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

    // A memfd first where it can travel; a System V segment if not, or if
    // the server turns the memfd down.
    const bool descriptors =
        memory == XcbShmMemory::Best && TakesDescriptors(version.get()) && LocalConnection(connection);
    for (const bool memfd : {true, false}) {
        if (memfd && !descriptors)
            continue;
        auto presenter = std::make_unique<TXcbShmPresenter>(window, connection, facts.depth);
        if (const QString refusal = presenter->Attach(pixels, memfd); !refusal.isEmpty()) {
            qCDebug(lcPresent) << "no MIT-SHM" << (memfd ? "from a memfd:" : "from a System V segment:") << refusal;
            continue;
        }
        qCDebug(lcPresent) << "MIT-SHM memory:" << (memfd ? "a memfd" : "a System V segment");
        return presenter;
    }
    return nullptr;
}
