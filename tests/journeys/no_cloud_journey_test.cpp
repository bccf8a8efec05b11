#include "journeys/journey.h"


namespace {

const QString kUnavailable =
    QStringLiteral("Sign-in is unavailable on this device. Everything offline - your library, charts and setlists - still works.");

// StageQuire as a build without a cloud configuration starts it.
class NoCloudJourney : public Journey {
protected:
    void SetUp() override
    {
        app.cloudConfigured = false;
        Journey::SetUp();
    }
};

// The same build in a small window, where the band's details take the whole page.
class NoCloudSmallWindowJourney : public Journey {
protected:
    void SetUp() override
    {
        app.cloudConfigured = false;
        app.start({800, 600});
    }
};

} // namespace

// A musician on a build without the cloud asks to invite her band, tries the other ways of
// signing in and joins a band by its code: each time StageQuire says that sign-in is unavailable here and that her work goes on, and
// never that her network failed. Her songs and sets are there as before.
TEST_F(NoCloudJourney, EverySignInSaysItIsUnavailableAndTheLibraryWorksOn)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(reaches(QStringLiteral("bandScreen")));

    ASSERT_TRUE(app.waitFor([&] { return app.shownText(QStringLiteral("Invite your band...")) != nullptr; }));
    app.click(app.shownText(QStringLiteral("Invite your band...")));
    ASSERT_TRUE(shows(QStringLiteral("bandPromptName")));
    app.click(app.shown(QStringLiteral("bandPromptName")));
    app.type(QStringLiteral("Maya"));
    app.click(app.shownText(QStringLiteral("Continue")));
    ASSERT_TRUE(shows(QStringLiteral("signInChooser")));
    app.press(Qt::Key_Return); // Google, the first of the chooser
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("signInError")) == kUnavailable; }))
        << "the band page says " << textOf(QStringLiteral("signInError")).toStdString();
    app.grab(QStringLiteral("no-cloud-invite"));

    app.click(app.shown(QStringLiteral("Sign in")));
    ASSERT_TRUE(shows(QStringLiteral("signInPopover")));
    app.grab(QStringLiteral("no-cloud-sign-in"));
    app.click(app.shown(QStringLiteral("Sign in with Email")));
    ASSERT_TRUE(shows(QStringLiteral("emailAddressField")));
    app.type(QStringLiteral("maya@example.org"));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("emailAddressError")) == kUnavailable; }))
        << "the e-mail dialog says " << textOf(QStringLiteral("emailAddressError")).toStdString();
    app.grab(QStringLiteral("no-cloud-email"));
    app.press(Qt::Key_Escape);

    app.press(Qt::Key_J);
    ASSERT_TRUE(shows(QStringLiteral("bandPromptFirst")));
    app.type(QStringLiteral("R2WT9B"));
    app.click(app.shown(QStringLiteral("bandPromptName")));
    app.type(QStringLiteral("Maya"));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(app.waitFor([&] {
        return textOf(QStringLiteral("bandPromptFirstError")) == QStringLiteral("Join failed: ") + kUnavailable;
    })) << "the join dialog says "
        << textOf(QStringLiteral("bandPromptFirstError")).toStdString();
    app.press(Qt::Key_Escape);

    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("home")));
    ASSERT_TRUE(app.waitFor([&] { return app.shownText(QStringLiteral("ChordPro 1 · Chords & Lyrics")) != nullptr; }));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    EXPECT_EQ(textOf(QStringLiteral("chartTitleText")), QStringLiteral("ChordPro 1 · Chords & Lyrics"));
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("home")));
    app.press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(shows(QStringLiteral("setlistGrid")));
    app.press(Qt::Key_Return);
    EXPECT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));
}

// In a small window the musician opens her band's details and asks to invite her band: the answer
// that sign-in is unavailable shows above the details she is looking at.
TEST_F(NoCloudSmallWindowJourney, InvitingFromTheBandsDetailsSaysSignInIsUnavailable)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(reaches(QStringLiteral("bandScreen")));
    ASSERT_TRUE(shows(QStringLiteral("bandDetailsButton"))) << "800 pixels are the narrow layout";
    app.click(app.shown(QStringLiteral("bandDetailsButton")));
    ASSERT_TRUE(app.waitFor([&] { return app.shownText(QStringLiteral("Invite your band...")) != nullptr; }));

    app.click(app.shownText(QStringLiteral("Invite your band...")));
    ASSERT_TRUE(shows(QStringLiteral("bandPromptName")));
    app.click(app.shown(QStringLiteral("bandPromptFirst")));
    app.type(QStringLiteral("The Harbour Band"));
    app.click(app.shown(QStringLiteral("bandPromptName")));
    app.type(QStringLiteral("Maya"));
    app.click(app.shownText(QStringLiteral("Continue")));
    ASSERT_TRUE(shows(QStringLiteral("signInChooser")));
    app.press(Qt::Key_Return); // Google, the first of the chooser
    EXPECT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("signInError")) == kUnavailable; }, std::chrono::seconds(10)))
        << "the band page says " << textOf(QStringLiteral("signInError")).toStdString();
    EXPECT_TRUE(app.shownText(QStringLiteral("Invite your band...")) != nullptr) << "the details stay open";
    app.grab(QStringLiteral("no-cloud-invite-800x600"));
}
