#include "windows_fixture.h"

TEST_F(Windows, SplashFirstThenTheMainWindowAfterASecondThenIdle)
{
    // The page shows the splash from its first paint, and only it.
    EXPECT_TRUE(Form3->Visible());
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(FakePage().framePending);

    FakePage().RunFrames(990);
    EXPECT_FALSE(Form1->tme2.Enabled()) << "the start-up timer is one-shot";
    EXPECT_TRUE(Form3->Visible());
    EXPECT_FALSE(Form1->Visible());
    EXPECT_EQ(FakePage().shown.count(TForm1::Element), 0u);

    FakePage().RunFrames(1020);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(FakePage().shown[TForm3::Element]);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(FakePage().shown[TForm1::Element]);
    EXPECT_FALSE(Form3->timer.Enabled());

    // Idle: no timer on, so no frames until a Start.
    const int frames = FakePage().framesRun;
    FakePage().RunFrames(5000);
    EXPECT_EQ(FakePage().framesRun, frames);
    EXPECT_FALSE(Form1->img->HasPicture());
}

TEST_F(Windows, AFirstFrameAfterTheSplashsSecondShowsTheMainWindowAtOnce)
{
    // A page loaded in a hidden tab: no frames until it is looked at.
    FakePage().RunFrames(30000, 30000);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(Form1->tme2.Enabled());
    EXPECT_FALSE(Form3->timer.Enabled());
    EXPECT_NE(FakePage().shown[TForm3::Element], true) << "the splash came back after its time";
}
