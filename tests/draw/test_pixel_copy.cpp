#include "pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t White = 0xFFFFFFFFu;
constexpr std::uint32_t Guard = 0x5A5A5A5Au;

// A picture in plain memory with rows `stride` pixels apart: the words
// between a row's end and the next row, and as many rows again after the
// last, hold a guard that no copy may touch.
struct TStridedPicture {
    TStridedPicture(int width, int height, std::ptrdiff_t stride)
        : width(width), height(height), stride(stride), words(std::size_t(stride) * std::size_t(2 * height + 1), Guard)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                At(x, y) = White;
    }

    TPixelView View() { return {words.data(), width, height, stride}; }
    std::uint32_t& At(std::ptrdiff_t x, std::ptrdiff_t y) { return words[std::size_t(y * stride + x)]; }

    int width, height;
    std::ptrdiff_t stride;
    std::vector<std::uint32_t> words;
};

// A pixel of the old picture that tells where it was.
constexpr std::uint32_t Marked(int x, int y) { return 0xFF000000u | std::uint32_t(y) << 12 | std::uint32_t(x); }

} // namespace

// A picture grown for a larger area takes the old one's pixels at its
// top-left, as they are, whatever either's row stride; its new part stays
// white; nothing beyond either picture's rows is read into it or written,
// and where either is missing (a view of nothing) nothing is copied.
TEST(PixelCopy, PutsTheOldPictureAtTheTopLeftAndLeavesTheNewPartWhite)
{
    struct Size {
        int width, height;
        std::ptrdiff_t stride;
    };
    const struct {
        const char* what;
        Size from, to;
    } cases[] = {
        {"the same size", {30, 20, 30}, {30, 20, 30}},
        {"wider", {30, 20, 30}, {47, 20, 47}},
        {"taller", {30, 20, 30}, {30, 33, 30}},
        {"wider and taller", {30, 20, 30}, {47, 33, 47}},
        {"rows apart by more than their width", {30, 20, 37}, {47, 33, 64}},
        {"wider and shorter: as far as both reach", {30, 20, 32}, {47, 12, 47}},
        {"from no picture", {0, 0, 0}, {30, 20, 30}},
        {"into no picture", {30, 20, 30}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TStridedPicture from(c.from.width, c.from.height, c.from.stride);
        for (int y = 0; y < from.height; ++y)
            for (int x = 0; x < from.width; ++x)
                from.At(x, y) = Marked(x, y);
        const std::vector<std::uint32_t> before = from.words;
        TStridedPicture to(c.to.width, c.to.height, c.to.stride);

        CopyPixels(from.View(), to.View());

        int wrong = 0;
        for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(to.words.size()); ++i) {
            const int x = int(i % to.stride), y = int(i / to.stride);
            const bool inPicture = x < to.width && y < to.height;
            const bool kept = x < from.width && y < from.height;
            const std::uint32_t want = !inPicture ? Guard : kept ? Marked(x, y) : White;
            if (to.words[std::size_t(i)] != want && ++wrong <= 3)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << to.words[std::size_t(i)]
                              << " instead of " << want;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(from.words, before) << "the old picture is only read";
    }
}
