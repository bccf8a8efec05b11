#include "journeys/journey.h"

namespace {

// StageQuire in a small window: 800 x 600.
class SmallWindowJourney : public Journey {
protected:
    void SetUp() override { app.start(QSize(800, 600)); }
};

// How often the band screen opens in one journey: its bands are read on the library's thread, and
// that read is in before the screen first shows about once in sixteen openings.
constexpr int kBandScreenOpenings = 30;

} // namespace

// In a small window a musician searches her songs, then clicks the band chip, again and again:
// each time the band screen shows, with her band listed, and Esc takes her back.
TEST_F(SmallWindowJourney, TheBandChipAfterASearchOpensTheBandScreen)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_Slash);
    app.type(QStringLiteral("auto"));
    for (int opening = 1; opening <= kBandScreenOpenings; ++opening) {
        SCOPED_TRACE(testing::Message() << "opening " << opening);
        ASSERT_TRUE(shows(QStringLiteral("bandHubPill")));
        app.click(app.shown(QStringLiteral("bandHubPill")));
        ASSERT_TRUE(reaches(QStringLiteral("bandScreen")));
        ASSERT_TRUE(shows(QStringLiteral("bandScreenTopBar")));
        ASSERT_TRUE(app.waitFor([&] { return app.shownText(QStringLiteral("StageQuire Tour")) != nullptr; }));
        if (opening == 1)
            app.grab(QStringLiteral("small-window-band-screen"));
        app.press(Qt::Key_Escape);
        ASSERT_TRUE(reaches(QStringLiteral("home")));
    }
}

// In a small window a click on the current band's row switches to it, which goes home: the list
// under the pointer is built again while the click is still on its way through the row.
TEST_F(SmallWindowJourney, ClickingTheCurrentBandsRowGoesHome)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(reaches(QStringLiteral("bandScreen")));
    ASSERT_TRUE(app.waitFor([&] { return app.shownText(QStringLiteral("StageQuire Tour")) != nullptr; }));
    app.click(app.shownText(QStringLiteral("StageQuire Tour")));
    ASSERT_TRUE(reaches(QStringLiteral("home")));
    ASSERT_TRUE(shows(QStringLiteral("songsGrid")));
}
