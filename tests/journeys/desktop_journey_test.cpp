#include "journeys/journey.h"
#include "journeys/x_server_input.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QPrintDialog>

namespace {

const QString kTopSong = QStringLiteral("ChordPro 1 · Chords & Lyrics");
const QString kNextSong = QStringLiteral("ChordPro 2 · Sections");

// The desktop's own windows over StageQuire's: a file or print dialog, a popup menu.
template<typename T>
T *shownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(widget); window != nullptr && window->isVisible())
            return window;
    return nullptr;
}

class DesktopJourney : public Journey {
protected:
    // Enter on the Songs tab opens the highlighted song: the chart view shows that title.
    ::testing::AssertionResult enterOpens(const QString &title)
    {
        app.press(Qt::Key_Return);
        if (app.waitFor([&] { return app.topRoute() == QLatin1String("chartViewScreen") && textOf(QStringLiteral("chartTitleText")) == title; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window shows " << app.topRoute().toStdString() << " with "
                                             << textOf(QStringLiteral("chartTitleText")).toStdString() << ", not " << title.toStdString();
    }
    ::testing::AssertionResult windowCloses(const std::function<bool()> &open)
    {
        if (app.waitFor([&] { return !open(); }, std::chrono::seconds(20)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window stays open";
    }
};

// Describes the focused widget for a failure message.
std::string describe(const QWidget *widget)
{
    if (widget == nullptr)
        return "nothing";
    return std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString();
}

} // namespace

// A new musician starts StageQuire and presses Enter on the welcome: the welcome closes, the
// library loaded behind it shows and the tour begins at its first stop; no song opens behind the
// welcome. She goes through the tour by Enter, and the keys work on after it: Ctrl+Tab shows the
// Setlists tab.
TEST_F(DesktopJourney, EnterOnTheWelcomeStartsTheTourAndTheKeysWorkAfterIt)
{
    ASSERT_TRUE(shows(QStringLiteral("welcomeTourButton")));
    // She reads the welcome while the sample songs fill the library behind it.
    ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("songsGrid")) != nullptr; })) << "the library never loaded";
    app.press(Qt::Key_Return);
    ASSERT_TRUE(shows(QStringLiteral("coachMarkCard"))) << "the tour did not start";
    EXPECT_EQ(app.shown(QStringLiteral("welcomeTourButton")), nullptr) << "the welcome stays";
    EXPECT_EQ(app.topRoute(), QStringLiteral("home"));
    for (const char *counter : {"1 of 5", "2 of 5", "3 of 5", "4 of 5", "5 of 5"}) {
        ASSERT_TRUE(app.waitFor([&] { return textOf(QStringLiteral("coachMarkCounter")) == QLatin1String(counter); }))
            << "the tour shows " << textOf(QStringLiteral("coachMarkCounter")).toStdString() << ", not " << counter;
        app.advance(std::chrono::seconds(1)); // she reads the card
        app.press(Qt::Key_Return);
    }
    ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("coachMarkCard")) == nullptr; })) << "the tour has not ended";
    ASSERT_TRUE(reaches(QStringLiteral("home")));
    app.press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(shows(QStringLiteral("setlistGrid"))) << "the keys do not work after the tour";
}

// Tab and Shift+Tab go round the controls the Songs tab shows, each one shown while it has the
// keys, and come back to the list, where the arrows and Enter work as before.
TEST_F(DesktopJourney, TabGoesRoundTheSongsTabAndBackToTheList)
{
    openLibraryWithoutTour();
    QWidget *grid = app.shown(QStringLiteral("songsGrid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(app.waitFor([&] { return app.focused() != nullptr && (app.focused() == grid || grid->isAncestorOf(app.focused())); }))
        << "the focus is on " << describe(app.focused());
    for (const auto &[key, way] : {std::pair{Qt::Key_Tab, "Tab"}, std::pair{Qt::Key_Backtab, "Shift+Tab"}}) {
        SCOPED_TRACE(way);
        constexpr int kMostControls = 20;
        int presses = 0;
        do {
            app.press(key);
            ++presses;
            QWidget *focus = app.focused();
            ASSERT_NE(focus, nullptr) << way << " left the focus nowhere";
            ASSERT_TRUE(focus->isVisible()) << way << " moved the focus to the hidden " << describe(focus);
            ASSERT_TRUE(app.topPage()->isAncestorOf(focus)) << way << " moved the focus out of the page to " << describe(focus);
        } while (app.focused() != grid && !grid->isAncestorOf(app.focused()) && presses < kMostControls);
        ASSERT_LT(presses, kMostControls) << way << " never came back to the list";
        EXPECT_GT(presses, 1) << way << " did not move the focus";
    }
    app.press(Qt::Key_Right);
    EXPECT_TRUE(enterOpens(kNextSong)) << "the arrows and Enter do not work on the list";
}

// She tabs to the Songs tab's menu button: Enter opens the menu, and so does Space, which plays
// no song while the button has the keys; Esc gives the keys back to the button.
TEST_F(DesktopJourney, EnterAndSpaceOnTheFocusedMenuButtonOpenTheMenu)
{
    openLibraryWithoutTour();
    QWidget *button = app.shown(QStringLiteral("globalMenuButton"));
    ASSERT_NE(button, nullptr);
    for (int presses = 0; app.focused() != button && presses < 20; ++presses)
        app.press(Qt::Key_Tab);
    ASSERT_EQ(app.focused(), button) << "Tab never reached the menu button";
    for (const auto &[key, way] : {std::pair{Qt::Key_Return, "Enter"}, std::pair{Qt::Key_Space, "Space"}}) {
        SCOPED_TRACE(way);
        app.press(key);
        ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("globalMenu")) != nullptr; }, std::chrono::seconds(10)))
            << way << " did not open the menu";
        EXPECT_EQ(textOf(QStringLiteral("messageBarText")), QString()) << way << " reached the song behind the button";
        app.press(Qt::Key_Escape);
        ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("globalMenu")) == nullptr; })) << "Esc left the menu open";
        ASSERT_TRUE(app.waitFor([&] { return app.focused() == button; })) << "the keys went to " << describe(app.focused());
    }
}

// Shift+F10 on a song opens its actions; the popup takes the keys: Down moves in it, not in the
// grid behind, and Esc closes it and nothing else.
TEST_F(DesktopJourney, TheSongActionsPopupTakesTheKeys)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(app.waitFor([] { return shownWindow<QMenu>() != nullptr; })) << "no song actions";
    QMenu *menu = shownWindow<QMenu>();
    app.press(Qt::Key_Down);
    EXPECT_NE(menu->activeAction(), nullptr) << "Down did not move in the popup";
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(windowCloses([] { return shownWindow<QMenu>() != nullptr; }));
    EXPECT_EQ(app.topRoute(), QStringLiteral("home"));
    EXPECT_TRUE(enterOpens(kTopSong)) << "Down moved the grid's highlight behind the popup";
}

// Ctrl+Q quits from the library, as closing the window does.
TEST_F(DesktopJourney, CtrlQQuits)
{
    openLibraryWithoutTour();
    app.press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(windowCloses([&] { return app.window().isVisible(); }));
}

// A set is printed from its preview: Enter opens the print dialog, which takes the keys: Esc
// closes it and leaves the preview where it was.
TEST_F(DesktopJourney, ThePrintDialogTakesTheKeys)
{
    if (!XServerInput::available())
        GTEST_SKIP() << "the print dialog is a window of its own; it takes keys only on a desktop";
    openLibraryWithoutTour();
    app.press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(shows(QStringLiteral("setlistGrid")));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("setlistDetailScreen")));
    app.press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(reaches(QStringLiteral("printPreview")));
    ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("printButton")) != nullptr && app.shown(QStringLiteral("printButton"))->isEnabled(); }));
    app.press(Qt::Key_Return);
    ASSERT_TRUE(app.waitFor([] { return shownWindow<QPrintDialog>() != nullptr && shownWindow<QPrintDialog>()->isActiveWindow(); }))
        << "no active print dialog";
    app.press(Qt::Key_Escape);
    EXPECT_TRUE(windowCloses([] { return shownWindow<QPrintDialog>() != nullptr; }));
    EXPECT_EQ(app.topRoute(), QStringLiteral("printPreview")) << "Esc went to the pages behind the dialog";
}

// The song editor attaches a recording chosen in the desktop's file dialog; once the dialog's
// window has closed, the page has the keys again: Ctrl+Enter saves.
TEST_F(DesktopJourney, TheKeysComeBackAfterTheFileDialog)
{
    if (!XServerInput::available())
        GTEST_SKIP() << "the file dialog is a window of its own; it takes keys only on a desktop";
    const QString recording = recordingFile(QStringLiteral("rehearsal.wav"));
    ASSERT_FALSE(recording.isEmpty());

    openLibraryWithoutTour();
    app.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(QStringLiteral("chartViewScreen")));
    app.press(Qt::Key_E);
    ASSERT_TRUE(reaches(QStringLiteral("songEditScreen")));
    app.desktopFileDialogs = true;
    // The editor lists the file pills once it has read what the song holds.
    ASSERT_TRUE(shows(QStringLiteral("localAudioPill")));
    app.click(app.shown(QStringLiteral("localAudioPill")));
    ASSERT_TRUE(app.waitFor([] { return shownWindow<QFileDialog>() != nullptr && shownWindow<QFileDialog>()->isActiveWindow(); }))
        << (shownWindow<QFileDialog>() != nullptr ? "the file dialog is shown, not active; the active window is " + describe(QApplication::activeWindow())
                                                  : std::string("no file dialog is shown"));
    app.type(recording);
    app.press(Qt::Key_Return);
    ASSERT_TRUE(windowCloses([] { return shownWindow<QFileDialog>() != nullptr; }));
    ASSERT_TRUE(app.waitFor([&] {
        return app.textsIn(app.shown(QStringLiteral("localAudioPill"))).join(QString()).contains(QStringLiteral("rehearsal"));
    })) << "the pill shows " << app.textsIn(app.shown(QStringLiteral("localAudioPill"))).join(QStringLiteral(" | ")).toStdString();
    app.press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(reaches(QStringLiteral("chartViewScreen"))) << "Ctrl+Enter did not save; the focus is on " << describe(app.focused());
}
