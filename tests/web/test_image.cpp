#include "fake_page.h"
#include "frame_loop.h"
#include "image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class Image : public testing::Test {
protected:
    void SetUp() override { FakePage().Reset(); }

    // The end of the frame the drawing happened in.
    static void EndFrame()
    {
        FakePage().framePending = false;
        RunFrame(FakePage().now);
    }
};

} // namespace

TEST_F(Image, PictureIsMadeWhiteAtTheSizeOfItsFirstCanvas)
{
    TImage img("img", 817, 663);
    EXPECT_EQ(FakePage().sized["img"].Width, 817);
    EXPECT_FALSE(img.HasPicture());
    EXPECT_EQ(img.Picture().Bits, nullptr);
    EXPECT_EQ(FakePage().canvases.count("img"), 0u) << "a canvas before the first drawing";

    img.SetSize(400, 300);
    EXPECT_FALSE(img.HasPicture()) << "a size set makes no picture";
    img.Canvas();
    const TPixelView picture = img.Picture();
    ASSERT_NE(picture.Bits, nullptr);
    EXPECT_EQ(picture.Width, 400);
    EXPECT_EQ(picture.Height, 300);
    EXPECT_EQ(picture.Order, TChannelOrder::Rgba);
    for (int i = 0; i < 400 * 300; ++i)
        ASSERT_EQ(picture.Bits[i], 0xFFFFFFFFu) << "pixel " << i;
    EXPECT_EQ(FakePage().canvases["img"].shown, 1);
}

TEST_F(Image, PictureGrowsToCoverALargerAreaKeepingWhatItHoldsAndNeverShrinks)
{
    // The sizes the area is given, one Start after another, with the
    // picture each leaves: never smaller than before in either direction,
    // no larger than the largest area.
    struct Case {
        int width, height;               // the area
        int pictureWidth, pictureHeight; // the picture then
    };
    const Case cases[] = {
        {1000, 800, 1000, 800}, // larger both ways
        {200, 100, 1000, 800},  // smaller: the picture stays
        {1200, 500, 1200, 800}, // wider only
        {300, 900, 1200, 900},  // taller only
        {1200, 900, 1200, 900}, // the picture's own size
    };
    TImage img("img", 400, 300);
    TCanvas& canvas = img.Canvas();
    int shown = FakePage().canvases["img"].shown;
    int colour = 0;
    for (const Case& c : cases) {
        // Something drawn across the picture's far corner, not yet put on
        // the page when the area changes.
        const TPixelView before = img.Picture();
        canvas.Brush.Color = RGBColor(40 + 20 * ++colour, 0, 0);
        canvas.Ellipse(before.Width - 30, before.Height - 30, before.Width + 30, before.Height + 30);
        const std::vector<std::uint32_t> held(before.Bits, before.Bits + std::size_t(before.Width) * before.Height);

        img.SetSize(c.width, c.height);
        EXPECT_EQ(img.Width(), c.width);
        EXPECT_EQ(img.Height(), c.height);
        EXPECT_EQ(FakePage().sized["img"], (TDeviceSize{c.width, c.height}));
        const TPixelView after = img.Picture();
        ASSERT_EQ(after.Width, c.pictureWidth) << c.width << " x " << c.height;
        ASSERT_EQ(after.Height, c.pictureHeight) << c.width << " x " << c.height;
        const bool grown = after.Width != before.Width || after.Height != before.Height;
        EXPECT_EQ(FakePage().canvases["img"].shown, shown + (grown ? 1 : 0)) << c.width << " x " << c.height;
        shown = FakePage().canvases["img"].shown;
        EXPECT_EQ(FakePage().canvases["img"].width, after.Width);
        EXPECT_EQ(FakePage().canvases["img"].height, after.Height);

        // What it held, where it was; white beyond.
        int wrong = 0;
        for (int y = 0; y < after.Height; ++y)
            for (int x = 0; x < after.Width; ++x) {
                const std::uint32_t expected = x < before.Width && y < before.Height
                    ? held[std::size_t(y) * before.Width + x]
                    : 0xFFFFFFFFu;
                wrong += after.Bits[std::size_t(y) * after.Width + x] != expected;
            }
        EXPECT_EQ(wrong, 0) << c.width << " x " << c.height << ": pixels not kept, or not white where new";

        // The new canvas shows what the picture held at once (no frame
        // shows it blank), and after the frame what was drawn before too;
        // the canvas draws on the grown picture, to its new edges.
        if (grown) {
            const TPixelRect kept{0, 0, before.Width, before.Height};
            EXPECT_EQ(FakePage().canvases["img"].lastPut, std::vector<TPixelRect>{kept});
        }
        EndFrame();
        EXPECT_TRUE(FakePage().ShowsPicture("img")) << c.width << " x " << c.height;
        canvas.Brush.Color = RGBColor(0, 0, 200);
        canvas.Ellipse(after.Width - 10, after.Height - 10, after.Width, after.Height);
        EXPECT_NE(after.Bits[std::size_t(after.Height - 5) * after.Width + after.Width - 5], 0xFFFFFFFFu)
            << "the canvas does not draw on the grown picture";
        EndFrame();
        EXPECT_TRUE(FakePage().ShowsPicture("img")) << c.width << " x " << c.height;
    }
}

TEST_F(Image, TheCanvasShowsEveryChangeAndOnlyTheChangesArePut)
{
    TImage img("img", 640, 480);
    TCanvas& canvas = img.Canvas();
    canvas.Brush.Color = RGBColor(255, 0, 0);
    canvas.Ellipse(10, 20, 50, 60);
    EXPECT_TRUE(FakePage().framePending) << "a change asks for a frame to be put in";
    EndFrame();
    EXPECT_TRUE(FakePage().ShowsPicture("img"));
    EXPECT_EQ(FakePage().canvases["img"].lastPut, (std::vector<TPixelRect>{{10, 20, 40, 40}}))
        << "more than the change was put";

    canvas.Brush.Color = RGBColor(0, 0, 255);
    canvas.Ellipse(300, 200, 340, 240);
    canvas.Ellipse(600, 440, 700, 540); // partly beyond the picture
    canvas.Ellipse(700, 0, 760, 60);    // wholly beyond it: nothing changes
    EndFrame();
    EXPECT_TRUE(FakePage().ShowsPicture("img"));
    const auto& put = FakePage().canvases["img"].lastPut;
    ASSERT_EQ(put.size(), 2u);
    // The circle inside, exactly; the one cut off, within what is left of it.
    const bool inFirst = put[0].Left == 300;
    const TPixelRect& inside = put[inFirst ? 0 : 1];
    const TPixelRect& cut = put[inFirst ? 1 : 0];
    EXPECT_EQ(inside, (TPixelRect{300, 200, 40, 40}));
    EXPECT_TRUE(cut.Left >= 600 && cut.Top >= 440 && cut.Left + cut.Width == 640 && cut.Top + cut.Height == 480);

    // A frame without changes puts nothing.
    const int puts = FakePage().canvases["img"].puts;
    EndFrame();
    EXPECT_EQ(FakePage().canvases["img"].puts, puts);
}

TEST_F(Image, PixelsAreOpaqueInTheCanvasByteOrder)
{
    TImage img("img", 8, 8);
    TCanvas& canvas = img.Canvas();
    canvas.Brush.Color = RGBColor(0x12, 0x34, 0x56);
    canvas.Ellipse(0, 0, 8, 8);
    unsigned char centre[4];
    std::memcpy(centre, &img.Picture().Bits[4 * 8 + 4], 4);
    EXPECT_EQ(centre[0], 0x12);
    EXPECT_EQ(centre[1], 0x34);
    EXPECT_EQ(centre[2], 0x56);
    EXPECT_EQ(centre[3], 0xFF);
    unsigned char outline[4];
    std::memcpy(outline, &img.Picture().Bits[4 * 8 + 0], 4);
    EXPECT_EQ(outline[0] | outline[1] | outline[2], 0);
    EXPECT_EQ(outline[3], 0xFF);
}
