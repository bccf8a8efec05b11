#include "journeys/journey.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "support/widget_grab.h"

#include <QAbstractButton>
#include <QSize>

namespace {

// How the musician moves the tour on (the card's Next or Done button, or Enter) in a window of
// the size she has.
enum class NextBy { button, enterKey };
struct FirstRunWay {
    NextBy nextBy;
    QSize window;
};

class FirstRunJourney : public Journey, public ::testing::WithParamInterface<FirstRunWay> {
protected:
    void SetUp() override { app.start(GetParam().window); }

    void next()
    {
        if (GetParam().nextBy == NextBy::button)
            app.click(app.shown(QStringLiteral("coachMarkPrimary")));
        else
            app.press(Qt::Key_Return);
    }
    // A picture of the window for a person to look at, named by the step and the window's size.
    void grab(const QString &step)
    {
        app.grab(QStringLiteral("first-run-%1-%2x%3").arg(step).arg(GetParam().window.width()).arg(GetParam().window.height()));
    }
};

// Each stop of the tour, the page it is shown on and the button that moves it on.
struct TourStop {
    const char *name;
    const char *counter;
    const char *page;
    const char *nextLabel;
};
const TourStop kStops[] = {
    {"song-tile", "1 of 5", "home", "Next"},
    {"edit-button", "2 of 5", "chartViewScreen", "Next"},
    {"editor-back", "3 of 5", "songEditScreen", "Next"},
    {"band-chip", "4 of 5", "home", "Next"},
    {"start-or-join", "5 of 5", "bandScreen", "Done"},
};

} // namespace

// A new musician starts StageQuire: the welcome tells what was made, the library shows once it
// is closed, and the tour's five stops are reached by moving it on alone, after which it is done.
TEST_P(FirstRunJourney, TheTourReachesItsFiveStopsByMovingOnAlone)
{
    ASSERT_TRUE(shows(QStringLiteral("welcomeTourButton")));
    EXPECT_EQ(app.shown(QStringLiteral("songsGrid")), nullptr) << "the library shows only once the welcome is closed";
    grab(QStringLiteral("welcome"));
    closeWelcome();

    for (const TourStop &stop : kStops) {
        SCOPED_TRACE(stop.counter);
        ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("coachMarkCounter")) == QLatin1String(stop.counter); }))
            << "the tour shows " << textOf(QStringLiteral("coachMarkCounter")).toStdString() << " over " << app.topRoute().toStdString();
        app.advance(std::chrono::seconds(1)); // she reads the card
        EXPECT_EQ(app.topRoute(), QLatin1String(stop.page));
        EXPECT_TRUE(shows(QStringLiteral("coachMarkArrow"))) << "the stop points at its control";
        EXPECT_EQ(app.shown<QAbstractButton>(QStringLiteral("coachMarkPrimary"))->text(), QLatin1String(stop.nextLabel));
        grab(QStringLiteral("stop-") + QLatin1String(stop.counter).left(1) + QLatin1Char('-') + QLatin1String(stop.name));
        next();
    }

    EXPECT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("coachMarkCard")) == nullptr; })) << "the tour has ended";
    EXPECT_TRUE(reaches(QStringLiteral("home"))) << "Done closes the Rodo Dad";
    grab(QStringLiteral("library"));
    app.exit();
    EXPECT_EQ(storedSetting(FirstRunCoachTour::kDoneKey), QStringLiteral("true"));
}

INSTANTIATE_TEST_SUITE_P(Next, FirstRunJourney,
                         ::testing::Values(FirstRunWay{NextBy::button, {1400, 900}}, FirstRunWay{NextBy::enterKey, {800, 600}}),
                         [](const auto &info) {
                             return info.param.nextBy == NextBy::button ? std::string("WithTheNextButtonIn1400x900")
                                                                        : std::string("WithEnterIn800x600");
                         });
