#include "dib_section.h"
#include "fail.h"
#include "image.h"
#include "paint_watch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t RgbMask = 0xFFFFFF;

// A shown top-level window with a drawing area of the given size at its
// top-left corner, its pending repaints done.
class Win32ImageTest : public testing::Test {
protected:
    void Make(int width, int height)
    {
        parent_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Win32ImageTest", WS_POPUP, 0, 0, 400, 300,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        ShowWindow(parent_, SW_SHOWNOACTIVATE);
        img_ = std::make_unique<TImage>(parent_, 0, 0, width, height);
        UpdateWindow(parent_);
        ValidateRect(img_->Handle(), nullptr);
    }

    void TearDown() override
    {
        img_.reset();
        if (parent_)
            DestroyWindow(parent_);
    }

    std::uint32_t Pixel(int x, int y) const
    {
        const TPictureView picture = img_->Picture();
        return picture.Pixels[y * picture.Width + x] & RgbMask;
    }

    HWND parent_ = nullptr;
    std::unique_ptr<TImage> img_;
};

} // namespace

TEST_F(Win32ImageTest, PictureIsMadeWhiteAtTheFirstCanvasAsLargeAsTheControlAndKeepsItsSize)
{
    Make(120, 80);
    EXPECT_FALSE(img_->HasPicture());
    EXPECT_EQ(img_->Picture().Pixels, nullptr);
    EXPECT_EQ(img_->Width(), 120);
    EXPECT_EQ(img_->Height(), 80);

    img_->Canvas();
    ASSERT_TRUE(img_->HasPicture());
    TPictureView picture = img_->Picture();
    ASSERT_EQ(picture.Width, 120);
    ASSERT_EQ(picture.Height, 80);
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
            ASSERT_EQ(Pixel(x, y), White) << "at " << x << ", " << y;

    // The control grows; the picture, once made, does not.
    img_->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(img_->Width(), 200);
    TCanvas& again = img_->Canvas();
    EXPECT_EQ(&again, &img_->Canvas());
    picture = img_->Picture();
    EXPECT_EQ(picture.Width, 120);
    EXPECT_EQ(picture.Height, 80);
}

// Every ellipse is GDI's, filled with the brush and outlined in black within
// its rectangle, right and bottom edges excluded, and it invalidates exactly
// that rectangle.
TEST_F(Win32ImageTest, EllipseDrawsInItsRectangleAndInvalidatesExactlyIt)
{
    struct Case {
        RECT given;    // X1, Y1, X2, Y2 as passed
        RECT expected; // the rectangle in order
    };
    const Case cases[] = {
        {{10, 5, 30, 25}, {10, 5, 30, 25}},
        {{70, 40, 40, 10}, {40, 10, 70, 40}}, // corners swapped
        {{90, 50, 130, 100}, {90, 50, 130, 100}}, // partly beyond the picture
    };
    Make(120, 80);
    TCanvas& canvas = img_->Canvas();
    for (const Case& c : cases) {
        ValidateRect(img_->Handle(), nullptr);
        canvas.Brush.Color = RGBColor(1, 2, 3);
        canvas.Ellipse(c.given.left, c.given.top, c.given.right, c.given.bottom);
        RECT invalid{};
        ASSERT_TRUE(GetUpdateRect(img_->Handle(), &invalid, FALSE));
        RECT within{};
        RECT client{};
        GetClientRect(img_->Handle(), &client);
        IntersectRect(&within, &c.expected, &client);
        EXPECT_TRUE(EqualRect(&invalid, &within))
            << "invalid " << invalid.left << "," << invalid.top << "," << invalid.right << "," << invalid.bottom;
    }
    // The first ellipse: its middle row is outlined at its first and last
    // column, filled between, untouched beyond.
    EXPECT_EQ(Pixel(10, 15), Black);
    EXPECT_EQ(Pixel(20, 15), 0x010203u);
    EXPECT_EQ(Pixel(29, 15), Black);
    EXPECT_EQ(Pixel(30, 15), White);
    EXPECT_EQ(Pixel(9, 15), White);
}

// WM_PAINT shows the picture at the top-left corner and the button face
// beyond it.
TEST_F(Win32ImageTest, RepaintShowsThePictureAndTheBackgroundBeyond)
{
    Make(120, 80);
    TCanvas& canvas = img_->Canvas();
    canvas.Brush.Color = RGBColor(255, 0, 0);
    canvas.Ellipse(0, 0, 40, 40);
    img_->SetBounds(0, 0, 160, 100);
    RedrawWindow(img_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const HDC dc = GetDC(img_->Handle());
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 100, 60), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 140, 20), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(dc, 20, 90), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(img_->Handle(), dc);
}

// A Start in an area wider or taller than the picture grows it to cover
// the area: the old pixels stay where they were, the new part is white, the
// same canvas draws on all of it and the repaint shows all of it. A smaller
// area leaves the picture as it is.
TEST_F(Win32ImageTest, AStartInALargerAreaGrowsThePictureKeepingItsPixels)
{
    const struct {
        const char* name;
        int width, height;       // the area
        int pictureW, pictureH;  // the picture afterwards
    } starts[] = {{"wider and taller", 200, 100, 200, 100},
                  {"taller only", 150, 160, 200, 160},
                  {"smaller", 60, 40, 200, 160},
                  {"wider only", 260, 90, 260, 160}};
    Make(120, 80);
    TCanvas& canvas = img_->Canvas();
    canvas.Brush.Color = RGBColor(255, 0, 0);
    canvas.Ellipse(5, 5, 60, 50);
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        const TPictureView old = img_->Picture();
        const std::vector<std::uint32_t> before(old.Pixels, old.Pixels + std::size_t(old.Width) * old.Height);
        const int oldWidth = old.Width, oldHeight = old.Height;
        img_->SetArea(s.width, s.height);
        EXPECT_EQ(img_->Width(), s.width);
        EXPECT_EQ(img_->Height(), s.height);
        const TPictureView picture = img_->Picture();
        ASSERT_EQ(picture.Width, s.pictureW);
        ASSERT_EQ(picture.Height, s.pictureH);
        int moved = 0, notWhite = 0;
        for (int y = 0; y < picture.Height; ++y)
            for (int x = 0; x < picture.Width; ++x) {
                if (x < oldWidth && y < oldHeight)
                    moved += Pixel(x, y) != (before[std::size_t(y) * oldWidth + x] & RgbMask);
                else
                    notWhite += Pixel(x, y) != White;
            }
        EXPECT_EQ(moved, 0) << "pixels of the picture changed";
        EXPECT_EQ(notWhite, 0) << "the new part is not white";

        // The canvas reaches the area's far corner, and so does the repaint.
        EXPECT_EQ(&img_->Canvas(), &canvas);
        canvas.Brush.Color = RGBColor(0, 0, 255);
        canvas.Ellipse(s.width - 12, s.height - 12, s.width - 2, s.height - 2);
        EXPECT_EQ(Pixel(s.width - 7, s.height - 7), 0x0000FFu);
        RedrawWindow(img_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const HDC dc = GetDC(img_->Handle());
        EXPECT_EQ(GetPixel(dc, s.width - 7, s.height - 7), RGB(0, 0, 255));
        EXPECT_EQ(GetPixel(dc, 30, 25), RGB(255, 0, 0));
        ReleaseDC(img_->Handle(), dc);
    }
}

// Once its window has gone with its parent, the control still takes
// drawing (a tick may come late) but must not ask for repaints: a null
// window would have the system invalidate every window of the desktop.
TEST_F(Win32ImageTest, DrawingAfterItsWindowIsGoneRepaintsNoOtherWindow)
{
    Make(120, 80);
    PaintWatch other;
    DestroyWindow(parent_);
    parent_ = nullptr;
    ASSERT_EQ(img_->Handle(), nullptr);

    TCanvas& canvas = img_->Canvas(); // the picture is first made now
    canvas.Brush.Color = RGBColor(255, 0, 0);
    canvas.Ellipse(10, 10, 50, 50);
    img_->SetBounds(0, 0, 200, 100);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_EQ(other.Paints(), 0);
    EXPECT_FALSE(other.Invalid());
    EXPECT_EQ(Pixel(30, 30), 0xFF0000u) << "the picture took the drawing";
}

// CreateDIBSection sets no last error when it refuses a picture too large
// for it: the report must not read "The operation completed successfully".
TEST(Win32Picture, ARefusedPictureNamesItsCause)
{
    const TDibSection small = MakeDibSection(16, 8);
    ASSERT_NE(small.Bitmap, nullptr);
    EXPECT_NE(small.Bits, nullptr);
    EXPECT_EQ(small.Error, DWORD(ERROR_SUCCESS));
    DeleteObject(small.Bitmap);

    SetLastError(ERROR_SUCCESS);
    const TDibSection huge = MakeDibSection(100000, 100000);
    ASSERT_EQ(huge.Bitmap, nullptr) << "a picture of 40 GB was made";
    EXPECT_EQ(huge.Bits, nullptr);
    EXPECT_NE(huge.Error, DWORD(ERROR_SUCCESS));
    const std::wstring text = FailureText(L"Making a picture", huge.Error);
    EXPECT_EQ(text.find(L"(error 0)"), std::wstring::npos);
    EXPECT_GT(text.size(), text.find(L"\r\n") + 2) << "the system's description is missing";
}
