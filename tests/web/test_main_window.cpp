/*
 * Drives the main window through its click and key handlers on the fake page and checks what a
 * user would see. A Start sets the area's size and switches the timer on; the ticks then run only
 * inside RunFrames, where they move the discs and draw the picture. The tests therefore compare
 * the state right after a click with the state some frames later, using the global disc table, the
 * image and the page's records.
 */
#include "app_texts.h"
#include "app_title.h"
#include "disc.h"
#include "windows_fixture.h"

#include <cstring>

namespace {

// Compares raw bytes, so it tells that something in the table changed, not what.
bool SameTable(const DiscTable& a, const DiscTable& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST_F(Windows, StartSizesTheAreaToTheClientAreaAndTicksStepAndPaint)
{
    MakeWindows(2400, 1310, 1.25);
    // 817 * 1.25 is 1021.25, which gives 1021 whole device pixels.
    EXPECT_EQ(Form1->img->Width(), 1021) << "designed 817 CSS pixels at 1.25";
    ShowMainWindow();

    Form1->Start1Click();
    // The client area is already in device pixels, so the ratio is not applied to it again.
    EXPECT_EQ(Form1->img->Width(), 2400);
    EXPECT_EQ(Form1->img->Height(), 1310);
    EXPECT_TRUE(Form1->tme.Enabled());
    EXPECT_FALSE(Form1->img->HasPicture()) << "the picture comes with the first tick";

    // Copied before any frame has run, so a difference later can only come from the ticks.
    const DiscTable started = Discs;
    FakePage().RunFrames(FakePage().now + 1000);
    EXPECT_FALSE(SameTable(Discs, started));
    ASSERT_TRUE(Form1->img->HasPicture());
    EXPECT_EQ(Form1->img->Picture().Width, 2400);
    EXPECT_TRUE(FakePage().ShowsPicture("img"));
}

TEST_F(Windows, KeysReachTheMainWindowOnlyWhileItIsShownAndNoMessageIsOpen)
{
    Form1->KeyPress('\r');
    EXPECT_FALSE(Form1->tme.Enabled()) << "started during the splash";

    ShowMainWindow();
    Form1->About1Click();
    ASSERT_TRUE(MessageOpen());
    Form1->KeyPress('\r');
    EXPECT_FALSE(Form1->tme.Enabled()) << "started behind the message box";

    tandril_message_closed();
    // The same key as in both refusals above: that it starts now shows they came from the window's
    // state, not from the key.
    Form1->KeyPress('\r');
    EXPECT_TRUE(Form1->tme.Enabled());
}

TEST_F(Windows, AboutShowsTheSevenLinesTitledTandrilAndTheTicksGoOn)
{
    ShowMainWindow();
    Form1->Start1Click();
    FakePage().RunFrames(FakePage().now + 100);

    Form1->About1Click();
    ASSERT_EQ(FakePage().dialogs.size(), 1u);
    const TFakePage::Dialog& box = FakePage().dialogs.back();
    EXPECT_EQ(box.element, "message");
    EXPECT_EQ(box.title, "Tandril");
    EXPECT_EQ(box.text, AboutText());
    EXPECT_FALSE(box.warning);

    // Taken with the box open, so the frames below show ticks running behind it.
    const DiscTable before = Discs;
    FakePage().RunFrames(FakePage().now + 500);
    EXPECT_FALSE(SameTable(Discs, before)) << "the ticks stopped behind the box";
    EXPECT_TRUE(FakePage().ShowsPicture("img"));
}

// What the rules leave alone on a refused Start, the page leaves alone too:
// the warning is the page's message box, and no picture comes.
TEST_F(Windows, ARefusedStartShowsThePagesWarningAndNoPicture)
{
    ShowMainWindow();
    ResizeClientArea(100, 100);
    Form1->Start1Click();
    ASSERT_EQ(FakePage().dialogs.size(), 1u);
    EXPECT_EQ(FakePage().dialogs.back().element, "message");
    EXPECT_EQ(FakePage().dialogs.back().text, TooSmallText());
    EXPECT_EQ(FakePage().dialogs.back().title, "Tandril");
    EXPECT_TRUE(FakePage().dialogs.back().warning);
    // Gives ticks the time to draw, had the refused Start switched them on.
    FakePage().RunFrames(FakePage().now + 200);
    EXPECT_FALSE(Form1->img->HasPicture());
    // Looked up with count, as indexing the map would itself add the canvas.
    EXPECT_EQ(FakePage().canvases.count("img"), 0u);
    tandril_message_closed();
}

TEST_F(Windows, TheAreaChangesOnlyAtStartAndThePictureGrowsWithIt)
{
    ShowMainWindow();
    Form1->Start1Click();
    FakePage().RunFrames(FakePage().now + 100);

    // The viewport grows (a turn of the device, a larger window): nothing
    // changes until the next Start.
    ResizeClientArea(2560, 1400);
    FakePage().RunFrames(FakePage().now + 100);
    EXPECT_EQ(Form1->img->Width(), 1920);
    EXPECT_EQ(Form1->img->Height(), 1048);
    EXPECT_EQ(Form1->img->Picture().Width, 1920);
    // One canvas so far, made when the first tick drew.
    EXPECT_EQ(FakePage().canvases["img"].shown, 1);

    // The Start: the picture covers the new area, and the discs, spread
    // over it, are drawn beyond the first picture too.
    Form1->Start1Click();
    // The new discs reach the canvas only through frames, so some must run before the picture is
    // checked.
    FakePage().RunFrames(FakePage().now + 100);
    EXPECT_EQ(Form1->img->Width(), 2560);
    EXPECT_EQ(FakePage().sized["img"].Width, 2560);
    const TPixelView picture = Form1->img->Picture();
    ASSERT_EQ(picture.Width, 2560);
    ASSERT_EQ(picture.Height, 1400);
    EXPECT_EQ(FakePage().canvases["img"].shown, 2);
    EXPECT_TRUE(FakePage().ShowsPicture("img"));
    long drawnBeyond = 0;
    // Counts pixels that are not white outside the first 1920 x 1048: one at x 2000 counts even in
    // the top row.
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
            drawnBeyond += (x >= 1920 || y >= 1048) && picture.Bits[std::size_t(y) * picture.Width + x] != 0xFFFFFFFFu;
    EXPECT_GT(drawnBeyond, 0) << "no disc drawn beyond the first picture";

    // Smaller again: the area follows at the Start, the picture stays.
    ResizeClientArea(1000, 700);
    Form1->Start1Click();
    FakePage().RunFrames(FakePage().now + 100);
    EXPECT_EQ(Form1->img->Width(), 1000);
    EXPECT_EQ(Form1->img->Picture().Width, 2560);
    EXPECT_EQ(Form1->img->Picture().Height, 1400);
    // Still 2: a smaller area neither shrinks the picture nor makes a new canvas.
    EXPECT_EQ(FakePage().canvases["img"].shown, 2);
    EXPECT_TRUE(FakePage().ShowsPicture("img"));
}

TEST(AppTitle, ThePagesProgramIsTitledTandril)
{
    EXPECT_STREQ(ProgramFile, "Tandril.js");
    // The file name without its extension, and the same title the message boxes above are expected
    // to carry.
    EXPECT_EQ(ApplicationTitle(), "Tandril");
}
