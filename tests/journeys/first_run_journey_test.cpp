#include "journeys/journey.h"
#include "support/widget_grab.h"
#include "ui/tour/model/first_run_coach_tour.h"

#include <QAbstractButton>

namespace {

// How the musician moves the tour on: the card's Next (or Done) button, or Enter.
enum class NextBy { button, enterKey };

class FirstRunJourney : public Journey, public ::testing::WithParamInterface<NextBy> {
protected:
    void next()
    {
        if (GetParam() == NextBy::button)
            app.click(app.shown(QStringLiteral("coachMarkPrimary")));
        else
            app.press(Qt::Key_Return);
    }
};

// Each stop of the tour, the page it is shown on and the button that moves it on.
struct TourStop {
    const char *counter;
    const char *page;
    const char *nextLabel;
};
const TourStop kStops[] = {
    {"1 of 5", "home", "Next"},            // the first song tile
    {"2 of 5", "chartViewScreen", "Next"}, // the chart view's Edit button
    {"3 of 5", "songEditScreen", "Next"},  // the song editor's back button
    {"4 of 5", "home", "Next"},            // the band chip
    {"5 of 5", "bandScreen", "Done"},      // the Rodo Dad's start and join rows
};

} // namespace

// A new musician starts StageQuire: the welcome tells what was made, the library shows once it
// is closed, and the tour's five stops are reached by moving it on alone, after which it is done.
TEST_P(FirstRunJourney, TheTourReachesItsFiveStopsByMovingOnAlone)
{
    ASSERT_TRUE(shows(QStringLiteral("welcomeTourButton")));
    EXPECT_EQ(app.shown(QStringLiteral("songsGrid")), nullptr) << "the library shows only once the welcome is closed";
    closeWelcome();

    for (const TourStop &stop : kStops) {
        SCOPED_TRACE(stop.counter);
        ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("coachMarkCounter")) == QLatin1String(stop.counter); }))
            << "the tour shows " << textOf(QStringLiteral("coachMarkCounter")).toStdString() << " over " << app.topRoute().toStdString();
        EXPECT_EQ(app.topRoute(), QLatin1String(stop.page));
        EXPECT_TRUE(shows(QStringLiteral("coachMarkArrow"))) << "the stop points at its control";
        EXPECT_EQ(app.shown<QAbstractButton>(QStringLiteral("coachMarkPrimary"))->text(), QLatin1String(stop.nextLabel));
        next();
    }

    EXPECT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("coachMarkCard")) == nullptr; })) << "the tour has ended";
    EXPECT_TRUE(reaches(QStringLiteral("home"))) << "Done closes the Rodo Dad";
    app.exit();
    EXPECT_EQ(storedSetting(FirstRunCoachTour::kDoneKey), QStringLiteral("true"));
}

INSTANTIATE_TEST_SUITE_P(Next, FirstRunJourney, ::testing::Values(NextBy::button, NextBy::enterKey),
                         [](const auto &info) { return info.param == NextBy::button ? std::string("WithTheNextButton") : std::string("WithEnter"); });
