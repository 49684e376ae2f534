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

TEST_F(Image, PictureIsMadeWhiteAtTheSizeOfItsFirstCanvasAndKeepsIt)
{
    TImage img("img", 817, 663);
    EXPECT_EQ(FakePage().sized["img"].Width, 817);
    EXPECT_FALSE(img.HasPicture());
    EXPECT_EQ(img.Picture().Bits, nullptr);
    EXPECT_EQ(FakePage().canvases.count("img"), 0u) << "a canvas before the first drawing";

    img.SetSize(400, 300);
    img.Canvas();
    const TPixelView picture = img.Picture();
    ASSERT_NE(picture.Bits, nullptr);
    EXPECT_EQ(picture.Width, 400);
    EXPECT_EQ(picture.Height, 300);
    EXPECT_EQ(picture.Order, TChannelOrder::Rgba);
    for (int i = 0; i < 400 * 300; ++i)
        ASSERT_EQ(picture.Bits[i], 0xFFFFFFFFu) << "pixel " << i;

    // Larger, then smaller: the area follows, the picture stays.
    img.SetSize(1000, 800);
    img.Canvas();
    img.SetSize(200, 100);
    img.Canvas();
    EXPECT_EQ(img.Width(), 200);
    EXPECT_EQ(FakePage().sized["img"].Height, 100);
    EXPECT_EQ(img.Picture().Bits, picture.Bits);
    EXPECT_EQ(img.Picture().Width, 400);
    EXPECT_EQ(FakePage().canvases["img"].shown, 1);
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
