// The windows' rules as every window system runs them, over a fake of what
// a window system makes (fake_kit/): Start, Enter, the tick, About, the
// start-up's order and the end.
#include "CORVANE.h"
#include "Tandril2.h"
#include "app_texts.h"
#include "disc.h"
#include "rounding.h"
#include "scene.h"
#include "window_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

bool SameTable(const DiscTable& a, const DiscTable& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

using Log = std::vector<std::string>;

class WindowRules : public testing::Test {
protected:
    void SetUp() override
    {
        Discs = DiscTable{};
        WindowLog().clear();
        main = std::make_unique<TForm1>();
        Form1 = main.get();
        splash = std::make_unique<TForm3>(*main);
        Form3 = splash.get();
    }

    void TearDown() override
    {
        Form3 = nullptr;
        Form1 = nullptr;
    }

    std::unique_ptr<TForm1> main;
    std::unique_ptr<TForm3> splash;
};

TEST_F(WindowRules, StartSizesTheAreaToTheClientAreaStartsTheSceneAndTheTicks)
{
    main->Client = {1000, 700};
    EXPECT_FALSE(main->tme.Enabled());
    main->Start1Click();
    EXPECT_EQ(main->img->Width(), 1000);
    EXPECT_EQ(main->img->Height(), 700);
    EXPECT_TRUE(main->tme.Enabled());
    EXPECT_EQ(main->tme.Interval(), 10u);
    EXPECT_TRUE(main->Messages.empty());
    for (const TDisc& d : Discs) {
        EXPECT_GT(d.Radius, 0);
        EXPECT_LE(d.X + d.Radius, 1000);
        EXPECT_LE(d.Y + d.Radius, 700);
    }
    EXPECT_FALSE(main->img->HasPicture()) << "the picture comes with the first tick";
}

// A Start the client area cannot hold says so and changes nothing: not the
// table, not the area, not the timer, whether or not a scene runs.
TEST_F(WindowRules, ARefusedStartWarnsAndChangesNothing)
{
    const struct {
        TDeviceSize client;
        const char* why;
    } cases[] = {{{300, 200}, "too small to place the scene"}, {{118, 5000}, "not wider than two radii"},
                 {{0, 0}, "no area"}};
    for (const bool running : {false, true}) {
        SetUp();
        if (running) {
            main->Client = {1200, 900};
            main->btnClick();
            main->tme.Fire();
        }
        for (const auto& c : cases) {
            const DiscTable before = Discs;
            const TDeviceSize area{main->img->Width(), main->img->Height()};
            main->Messages.clear();
            main->Client = c.client;
            main->Start1Click();
            ASSERT_EQ(main->Messages.size(), 1u) << c.why;
            EXPECT_EQ(main->Messages[0].Text, TooSmallText());
            EXPECT_EQ(main->Messages[0].Icon, TMessageIcon::Warning);
            EXPECT_TRUE(SameTable(Discs, before)) << c.why;
            EXPECT_EQ((TDeviceSize{main->img->Width(), main->img->Height()}), area) << c.why;
            EXPECT_EQ(main->tme.Enabled(), running) << c.why;
        }
    }
}

// Enter is Start, whichever key gave the carriage return, and each repeat
// starts anew; every other character does nothing.
TEST_F(WindowRules, EnterStartsEveryRepeatRestartsOtherCharactersDoNothing)
{
    for (const char32_t key : {U'\n', U' ', U'S', U'\x1b', U'\0', U'\u00e9', U'\u240d', char32_t(0x10d)}) {
        main->FormKeyPress(key);
        EXPECT_FALSE(main->tme.Enabled()) << int(key);
    }
    main->FormKeyPress(U'\r');
    EXPECT_TRUE(main->tme.Enabled());
    for (int repeat = 0; repeat < 3; ++repeat) {
        const DiscTable before = Discs;
        main->FormKeyPress(U'\r');
        EXPECT_FALSE(SameTable(Discs, before)) << "repeat " << repeat;
    }
}

// A tick steps the scene in the area Start sized, whatever the client area
// has become since, and paints the 26 discs in table order. Two discs show
// which edges it used: one heading right at the area's right edge turns
// there, one heading right well inside the area, beyond a smaller client
// area's edge, does not.
TEST_F(WindowRules, ATickStepsInTheStartedAreaAndPaintsEveryDisc)
{
    const struct {
        TDeviceSize client; // after Start
        const char* why;
    } cases[] = {{{1900, 1000}, "client area grown"}, {{600, 400}, "client area shrunk"}};
    for (const auto& c : cases) {
        SetUp();
        main->Client = {900, 640};
        main->btnClick();
        main->Client = c.client;

        const DiscTable started = Discs;
        main->tme.Fire();
        EXPECT_FALSE(SameTable(Discs, started)) << c.why;
        for (int i = 0; i < DiscCount; ++i) {
            EXPECT_EQ(Discs[i].Radius, started[i].Radius) << c.why;
            EXPECT_EQ(Discs[i].Mark, 0) << c.why;
        }
        ASSERT_TRUE(main->img->HasPicture());
        const auto& calls = main->img->Canvas().Calls;
        ASSERT_EQ(calls.size(), std::size_t(DiscCount));
        for (int i = 0; i < DiscCount; ++i) {
            const TDisc& d = Discs[i];
            EXPECT_EQ(calls[i].X1, int(RoundEven(d.X - d.Radius))) << i;
            EXPECT_EQ(calls[i].Y2, int(RoundEven(d.Y + d.Radius))) << i;
            EXPECT_EQ(calls[i].Color, RGBColor(int(d.Red), int(d.Green), int(d.Blue))) << i;
        }
        EXPECT_EQ(main->img->Width(), 900) << c.why;

        // The rest parked still, apart, clear of every edge of either area.
        for (int i = 0; i < DiscCount; ++i)
            Discs[i] = TDisc{.X = 100.0 + (i % 8) * 50, .Y = 100.0 + (i / 8) * 50, .Radius = 10, .Mass = 10};
        Discs[0] = TDisc{.X = 890, .Y = 320, .Speed = 5, .Angle = 0, .Radius = 10, .Mass = 10};
        Discs[1] = TDisc{.X = 700, .Y = 500, .Speed = 5, .Angle = 0, .Radius = 10, .Mass = 10};
        main->tme.Fire();
        EXPECT_LT(Discs[0].X, 890) << c.why << ": the disc at the area's right edge must turn";
        EXPECT_GT(Discs[1].X, 700) << c.why << ": the disc inside the area must go on";
    }
}

// The picture covers the area of every Start: a Start in a wider or taller
// area grows it, keeping what it holds where it was and the new part white;
// a smaller area, a resize without a Start and a refused Start leave it as
// it is.
TEST_F(WindowRules, AStartInALargerAreaGrowsThePictureKeepingWhatItHolds)
{
    const struct {
        TDeviceSize client;
        TDeviceSize picture; // afterwards
        const char* why;
    } starts[] = {{{1500, 900}, {1500, 900}, "wider and taller"},
                  {{1200, 1100}, {1500, 1100}, "taller only"},
                  {{1800, 800}, {1800, 1100}, "wider only"},
                  {{1000, 700}, {1800, 1100}, "smaller"},
                  {{118, 5000}, {1800, 1100}, "refused"}};
    main->Client = {1000, 700};
    main->btnClick();
    main->tme.Fire();
    ASSERT_EQ((TDeviceSize{main->img->Picture().Width, main->img->Picture().Height}), (TDeviceSize{1000, 700}));
    for (const auto& s : starts) {
        const TFakePicture before = main->img->Picture();
        main->Client = s.client;
        main->btnClick();
        const TFakePicture& after = main->img->Picture();
        ASSERT_EQ((TDeviceSize{after.Width, after.Height}), s.picture) << s.why;
        int moved = 0, notWhite = 0;
        for (int y = 0; y < after.Height; ++y)
            for (int x = 0; x < after.Width; ++x) {
                if (x < before.Width && y < before.Height)
                    moved += after.At(x, y) != before.At(x, y);
                else
                    notWhite += after.At(x, y) != clWhite;
            }
        EXPECT_EQ(moved, 0) << s.why << ": pixels of the old picture changed";
        EXPECT_EQ(notWhite, 0) << s.why << ": the new part is not white";

        // The next ticks draw across the whole area of this Start, and the
        // client area changing in between does nothing to the picture.
        main->Client = {2000, 2000};
        for (int tick = 0; tick < 200; ++tick)
            main->tme.Fire();
        EXPECT_EQ((TDeviceSize{after.Width, after.Height}), s.picture) << s.why;
    }
    // The discs of the widest Start were drawn beyond the earlier pictures.
    const TFakePicture& last = main->img->Picture();
    int drawnFar = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 1500; x < 1800; ++x)
            drawnFar += last.At(x, y) != clWhite;
    EXPECT_GT(drawnFar, 0);
}

TEST_F(WindowRules, AboutShowsTheSevenLinesWithoutASignAndTheTicksGoOn)
{
    main->btnClick();
    main->About1Click();
    ASSERT_EQ(main->Messages.size(), 1u);
    EXPECT_EQ(main->Messages[0].Text, AboutText());
    EXPECT_EQ(main->Messages[0].Icon, TMessageIcon::None);
    EXPECT_TRUE(main->tme.Enabled());
}

// Start-up: the start-up timer shows the splash, the splash's own timer
// hides it and shows the main window; each timer fires once. Should the
// splash's tick come first (a loop that started late), the splash is over
// and is never shown.
TEST_F(WindowRules, TheSplashComesFirstThenTheMainWindowEachTimerOnce)
{
    EXPECT_TRUE(main->tme2.Enabled());
    EXPECT_EQ(main->tme2.Interval(), 1u);
    EXPECT_TRUE(splash->timer.Enabled());
    EXPECT_EQ(splash->timer.Interval(), 1000u);
    EXPECT_TRUE(WindowLog().empty()) << "both windows are made hidden";

    main->tme2.Fire();
    main->tme2.Fire();
    EXPECT_EQ(WindowLog(), (Log{"splash shown"}));
    splash->timer.Fire();
    splash->timer.Fire();
    EXPECT_EQ(WindowLog(), (Log{"splash shown", "splash hidden", "main shown"}));
    EXPECT_FALSE(main->tme2.Enabled());
    EXPECT_FALSE(splash->timer.Enabled());
    EXPECT_FALSE(main->tme.Enabled()) << "idle until Start";

    SetUp();
    splash->timer.Fire();
    main->tme2.Fire();
    EXPECT_EQ(WindowLog(), (Log{"splash hidden", "main shown"}));
    EXPECT_FALSE(main->tme2.Enabled());
}

TEST_F(WindowRules, NoTickAfterTheMainWindowHasGone)
{
    main->btnClick();
    main->FormDestroy();
    EXPECT_FALSE(main->tme.Enabled());
    EXPECT_FALSE(main->tme2.Enabled());
}

} // namespace
