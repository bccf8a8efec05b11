#include "journeys/journey.h"

namespace {

// StageQuire in a small window: 800 x 600.
class SmallWindowJourney : public Journey {
protected:
    void SetUp() override { app.start(QSize(800, 600)); }
};

} // namespace

// In a small window a musician searches her songs, then clicks the band chip: the band screen
// shows, with her band listed.
TEST_F(SmallWindowJourney, TheBandChipAfterASearchOpensTheBandScreen)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_Slash);
    app.type(QStringLiteral("auto"));
    ASSERT_TRUE(shows(QStringLiteral("bandHubPill")));
    app.click(app.shown(QStringLiteral("bandHubPill")));
    ASSERT_TRUE(reaches(QStringLiteral("bandScreen")));
    ASSERT_TRUE(shows(QStringLiteral("bandScreenTopBar")));
    app.grab(QStringLiteral("small-window-band-screen"));
}
