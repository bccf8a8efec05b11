/*
 * Takes one set from creation through performance and back, using only key presses and clicks, and
 * judges the result by the texts on screen. Each step waits for the screen or widget that the next
 * input needs, so inputs and waits can't be reordered freely. After the override the same expected
 * rows are compared three times: right after the edit, on return from the stage, and once the set
 * has been reopened from home.
 */
#include "journeys/journey.h"

namespace {

const QString kSet = QStringLiteral("Friday Gig");
const QString kLastSong = QStringLiteral("Tour 3 · Performance Mode");

class SetlistJourney : public Journey {
protected:
    // What the set's entries show under their titles (key, tempo), top to bottom.
    QStringList entryFacts() const
    {
        // A row also shows its title; only texts holding " bpm" are kept, so each match gives one
        // item such as "D · 104 bpm", in the order textsIn yields them.
        QStringList facts;
        for (const QString &text : app.textsIn(app.shown(QStringLiteral("setlistEntries"))))
            if (text.contains(QStringLiteral(" bpm")))
                facts << text;
        return facts;
    }
    ::testing::AssertionResult entriesShow(const QStringList &facts)
    {
        // The rows are read anew on each poll and compared as a whole list, so a missing, extra or
        // reordered entry fails too. The failure message reads them once more and may show a later
        // state than the last poll did.
        if (app.waitFor([&] { return entryFacts() == facts; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the entries show " << entryFacts().join(QStringLiteral(" | ")).toStdString();
    }
};

} // namespace

// A musician makes a set for Friday, adds three songs through the picker, plays the last one a
// tone higher and faster, performs the set turning pages on the stage, and leaves: the set keeps
// its key and tempo.
TEST_F(SetlistJourney, ASetsKeyAndTempoOverridesOutlastPerformingIt)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(shows(QStringLiteral("setlistGrid")));
    app.press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(shows(QStringLiteral("promptField")));
    app.type(kSet);
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));

    app.press(Qt::Key_F6);
    ASSERT_TRUE(reaches(QStringLiteral("songPicker")));
    // The click order is the set's order, which the rows expected below rely on. The titles hold a
    // non-ASCII dot, hence fromUtf8.
    for (const char *title : {"ChordPro 2 · Sections", "Tour 1 · Auto-scroll", "Tour 3 · Performance Mode"}) {
        ASSERT_TRUE(app.waitFor([&] { return app.shownText(QString::fromUtf8(title)) != nullptr; })) << "the picker lists " << title;
        app.click(app.shownText(QString::fromUtf8(title)));
    }
    app.click(app.shown(QStringLiteral("confirmButton")));
    ASSERT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));
    ASSERT_TRUE(entriesShow({QStringLiteral("D · 104 bpm"), QStringLiteral("C · 90 bpm"), QStringLiteral("D · 120 bpm")}));

    // The last entry, highlighted after the adding, a tone higher and at 132 bpm.
    app.press(Qt::Key_O);
    ASSERT_TRUE(reaches(QStringLiteral("entryOverrideDialog")));
    // Each click raises the key by a semitone, so two take D to E.
    app.click(app.shown(QStringLiteral("Key up")));
    app.click(app.shown(QStringLiteral("Key up")));
    app.click(app.shown(QStringLiteral("tempoField")));
    app.type(QStringLiteral("132"));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));
    // Only the last row differs from the list checked before, so this also proves that the
    // override left the other two entries alone.
    const QStringList overridden = {QStringLiteral("D · 104 bpm"), QStringLiteral("C · 90 bpm"), QStringLiteral("D → E · 132 bpm")};
    EXPECT_TRUE(entriesShow(overridden));

    // The highlight was on the last entry; Home moves it to the top before F5, and the stage is
    // then expected to start at 1 / 3.
    app.press(Qt::Key_Home);
    app.press(Qt::Key_F5);
    ASSERT_TRUE(reaches(QStringLiteral("performanceScreen")));
    EXPECT_EQ(textOf(QStringLiteral("stagePosition")), QStringLiteral("1 / 3"));
    EXPECT_TRUE(app.fullScreen.fullScreen);
    // How many pages a song fills isn't assumed: pages turn until the position reads 3 / 3. The
    // cap of 20 ends the loop if the stage is stuck, and the assertion after it then reports that.
    for (int turns = 0; turns < 20 && textOf(QStringLiteral("stagePosition")) != QStringLiteral("3 / 3"); ++turns)
        app.press(Qt::Key_PageDown);
    ASSERT_EQ(textOf(QStringLiteral("stagePosition")), QStringLiteral("3 / 3")) << "page turns reach the last song";
    const QStringList stageTitle = app.textsIn(app.shown(QStringLiteral("stageTopStrip")));
    // The filter keeps only texts that name the last song, so key and tempo must stand in the same
    // text as the title. With no such text the join is empty and the check fails.
    EXPECT_TRUE(stageTitle.filter(kLastSong).join(QString()).contains(QStringLiteral("E · 132 bpm"))) << stageTitle.join(QStringLiteral(" | ")).toStdString();

    // F1 on stage: the help lists the stage's keys as its commands name them; Esc closes only the help.
    app.press(Qt::Key_F1);
    ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("shortcutsHelp")) != nullptr; }));
    const QStringList help = app.textsIn(app.shown(QStringLiteral("shortcutsHelp")));
    for (const char *text : {"PgDn / Right / Down", "Turn the page; at the end, next song in the set", "< / >", "Ctrl+Up / Ctrl+Down",
                             "Esc or F5", "Exit Performance Mode"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text << " in " << help.join(QStringLiteral(" | ")).toStdString();
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("shortcutsHelp")) == nullptr; }));
    ASSERT_TRUE(reaches(QStringLiteral("performanceScreen")));

    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));
    EXPECT_FALSE(app.fullScreen.fullScreen);
    EXPECT_TRUE(entriesShow(overridden));
    // Going home and opening the set by its name checks the rows on a newly reached screen, not
    // just on the one that was left for the stage.
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(QStringLiteral("home")));
    ASSERT_TRUE(app.waitFor([&] { return app.shownText(kSet) != nullptr; }));
    app.click(app.shownText(kSet));
    ASSERT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));
    EXPECT_TRUE(entriesShow(overridden));
}
