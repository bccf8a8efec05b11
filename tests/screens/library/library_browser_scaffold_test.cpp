/*
 * Tests the frame around a library list: how keys are shared between list and search field, how
 * the art size is stepped, how Escape works back in stages, and how header and menu adapt to the
 * width. A small song page stands in for a real one: the frame changes the query, the page filters
 * its songs and hands the list a new configuration, and the list calls back with indexes to open
 * or delete. The same key can act or be text, depending on the focus and on whether a filter is
 * set, so many tests press a key in both situations.
 */
#include "screens/library/library_browser_scaffold.h"

#include "fakes/fake_settings_repository.h"
#include "screens/library/adaptive_search_field.h"
#include "screens/library/library_browser.h"
#include "screens/library/library_delete.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/menu/band_menu_state.h"
#include "shell/menu_widgets/band_chip.h"
#include "shell/tour/coach_mark_overlay.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/tour/first_run_coach_tour_host.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/tab_switcher.h"

#include "fakes/memory_preference_store.h"
#include "settings/library_art_size.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/shell_fixture.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A library page as the hosts build it: songs filtered by the query, one simple row each.
struct SongListPage {
    std::vector<QString> songs;
    // The songs that match the query, in their original order. Indexes passed to and from the list
    // count in this vector and not in songs.
    std::vector<QString> visible;
    LibraryBrowser *browser = nullptr;
    KeyboardListNavigator *list = nullptr;
    LibraryBrowserHost host;
    QStringList opened;
    QStringList deleted;

    QWidget *build(QWidget *parent, LibraryBrowser &b)
    {
        browser = &b;
        // The list starts out empty, as nothing has been filtered yet; relist() below fills it.
        // The browser gets its navigator first because relist() may select an item through it.
        list = new KeyboardListNavigator(config(), parent);
        browser->setNavigator(list);
        // The list is the context object, so the connection ends with it and no later query change
        // can call relist() on a deleted list.
        QObject::connect(&b, &LibraryBrowser::queryChanged, list, [this] { relist(); });
        relist();
        return list;
    }

    void relist()
    {
        visible.clear();
        for (const QString &song : songs) {
            // Matches anywhere in the title: "ab" finds "Cabaret" and "Abcde" but not "Amazing
            // Grace".
            if (song.toLower().contains(browser->query()))
                visible.push_back(song);
        }
        // Comes after the filtering because the configuration takes its count from visible, and
        // before the pending selection because an item can be highlighted only once the list holds
        // it.
        list->setConfig(config());
        host.selectPendingItem(visible, *browser, [](const QString &song) { return song; });
    }

    KeyboardListNavigator::Config config()
    {
        KeyboardListNavigator::Config c;
        // The count is fixed here, while the callbacks below read visible when they are called.
        // Each change to visible therefore needs a new configuration, or the list could ask for an
        // index that is gone.
        c.itemCount = static_cast<int>(visible.size());
        c.itemBuilder = [this](QWidget *parent, int index, bool selected) {
            auto *row = new QLabel((selected ? QStringLiteral("> ") : QString()) + visible[index], parent);
            row->setFixedHeight(40);
            return row;
        };
        c.onOpen = [this](int index) { opened << visible[index]; };
        c.onDelete = [this](int index) { deleted << visible[index]; };
        return c;
    }

    std::optional<QString> highlighted() const
    {
        // The pointer refers to an element of visible, which relist() clears, so the title is
        // copied out. Null means that nothing is highlighted.
        const QString *song = browser->highlighted(visible);
        return song != nullptr ? std::optional(*song) : std::nullopt;
    }
};

class LibraryScaffoldTest : public ShellFixture {
protected:
    LibraryBrowserScaffold *pushLibrary(LibraryBrowserScaffold::Options options = {})
    {
        if (options.title.isEmpty())
            options.title = QStringLiteral("Songs");
        options.searchHint = QStringLiteral("Artist / Title / Tag");
        // Runs page.build(), which sets page.browser and page.list. Both are null until the frame
        // has built its body, which is why the list is focused after the page has been pushed and
        // settled.
        options.bodyBuilder = [this](QWidget *parent, LibraryBrowser &browser) { return page.build(parent, browser); };
        auto *scaffold = new LibraryBrowserScaffold(
            std::move(options), {keys, screenServices(), root.messages(), clock, &artSize, nullptr});
        scaffold->setObjectName(QStringLiteral("library"));
        pushPage(scaffold);
        settle();
        page.list->setFocus();
        settle();
        return scaffold;
    }

    QWidget *focused() const { return QApplication::focusWidget(); }
    void typeText(const QString &text)
    {
        // Qt's key codes for letters equal their upper-case character codes, so "a" becomes Key_A
        // without Shift and "A" the same key with Shift.
        for (QChar c : text)
            press(c.toUpper().unicode(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
    static QString menuValue(const LibraryBrowserScaffold &scaffold)
    {
        for (const GlobalMenuItem &item : scaffold.menuItems()) {
            if (item.label == QStringLiteral("Art size"))
                return item.stepper->valueText();
        }
        // A text that no stepper shows, so a missing row fails the comparison with a readable
        // value instead of passing for an empty one.
        return QStringLiteral("(no row)");
    }
    static QStringList menuLabels(const LibraryBrowserScaffold &scaffold)
    {
        QStringList labels;
        for (const GlobalMenuItem &item : scaffold.menuItems())
            labels << item.label;
        return labels;
    }

    SongListPage page{{QStringLiteral("Amazing Grace"), QStringLiteral("Blackbird"), QStringLiteral("Cabaret"),
                       QStringLiteral("Abcde")}};
    MemoryPreferenceStore preferences;
    LibraryArtSizeController artSize{preferences, 5, true};
    QList<int> steps;
    // Records each step the controller announces, so a test can tell "no change was made" from
    // "changed and changed back". Declared after the list it appends to, it is destroyed before
    // it.
    Subscription stepWatch = artSize.subscribe([this](const int &step) { steps << step; });
};

TEST_F(LibraryScaffoldTest, TypingOnTheListFiltersItWhileTheFocusStays)
{
    LibraryBrowserScaffold *scaffold = pushLibrary();
    QLineEdit *search = scaffold->searchField().lineEdit();
    typeText(QStringLiteral("abc"));
    EXPECT_EQ(search->text(), "abc");
    EXPECT_EQ(focused(), page.list);
    // With "abc" just "Abcde" is left; taking one character away brings "Cabaret" back, which
    // shows that Backspace on the list edits the filter as well.
    EXPECT_EQ(page.visible, std::vector<QString>{QStringLiteral("Abcde")});
    EXPECT_TRUE(scaffold->searchField().isExpanded()) << "the typed text shows";

    press(Qt::Key_Backspace);
    EXPECT_EQ(search->text(), "ab");
    EXPECT_EQ(scaffold->browser().query(), "ab");
    EXPECT_EQ(page.visible, (std::vector<QString>{QStringLiteral("Cabaret"), QStringLiteral("Abcde")}));

    press(Qt::Key_Slash);
    EXPECT_EQ(search->text(), "ab") << "\"/\" is not typed on the list";
    EXPECT_EQ(focused(), search) << "it focuses the search field";
    press(Qt::Key_Slash);
    EXPECT_EQ(search->text(), "ab/") << "in the field it is text";
}

TEST_F(LibraryScaffoldTest, TheFocusGivenToThePageGoesToItsListWhoseKeysThenWork)
{
    LibraryBrowserScaffold *scaffold = pushLibrary();
    firstPage->setFocus();
    settle();
    // The tab shell hands its focus to the page it shows.
    scaffold->setFocus(Qt::OtherFocusReason);
    settle();
    EXPECT_EQ(focused(), page.list);
    // Down moves from the first song to the second, so Delete reports "Blackbird". Had the focus
    // stayed on the page itself, the keys would not have reached the list.
    press(Qt::Key_Down);
    press(Qt::Key_Delete);
    EXPECT_EQ(page.deleted, QStringList{QStringLiteral("Blackbird")});
}

TEST_F(LibraryScaffoldTest, PlusAndMinusStepTheArtSizeFromTheListAndAreTextInTheSearchField)
{
    LibraryBrowserScaffold *scaffold = pushLibrary();
    const double width = scaffold->window()->width();
    EXPECT_EQ(menuValue(*scaffold), "6");
    // Each key takes the step the controller takes for the window's width.
    MemoryPreferenceStore twinPreferences;
    // A second controller with the same start is stepped by direct calls. Comparing the two after
    // each key checks the key's effect without writing down how many steps a given width moves.
    LibraryArtSizeController twin(twinPreferences, 5, true);
    struct KeyStep {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool up;
    };
    const KeyStep keySteps[] = {{Qt::Key_Plus, Qt::ShiftModifier, true}, {Qt::Key_Equal, {}, true},
                                {Qt::Key_Plus, Qt::KeypadModifier, true}, {Qt::Key_Minus, {}, false},
                                {Qt::Key_Minus, Qt::KeypadModifier, false}, {Qt::Key_Minus, {}, false}};
    for (const KeyStep &k : keySteps) {
        press(k.key, k.modifiers);
        awaitTask(k.up ? twin.stepUp(width) : twin.stepDown(width));
        EXPECT_EQ(artSize.step(), twin.step()) << k.key << (k.up ? " up" : " down");
    }
    ASSERT_GE(steps.size(), 2);
    EXPECT_GT(steps[0], 5);
    EXPECT_LT(steps.last(), steps[0]);
    EXPECT_TRUE(scaffold->searchField().lineEdit()->text().isEmpty());
    // The menu counts from 1, so step 5 was shown as 6. Step 0 is the exception: it shows "List"
    // instead of 1.
    EXPECT_EQ(menuValue(*scaffold), QString::number(artSize.step() + 1));
    for (int i = 0; i < 8; ++i)
        press(Qt::Key_Minus);
    EXPECT_EQ(artSize.step(), 0);
    EXPECT_EQ(menuValue(*scaffold), "List");

    scaffold->searchField().focusField();
    settle();
    // Cleared so that a step made from the search field would stand out. There the same two keys
    // must type "+-" and leave the size alone.
    steps.clear();
    press(Qt::Key_Plus, Qt::ShiftModifier);
    press(Qt::Key_Minus);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(scaffold->searchField().lineEdit()->text(), "+-");
}

TEST_F(LibraryScaffoldTest, SpacePlaysWithoutAFilterAndTypesABlankWithOne)
{
    QStringList played;
    LibraryBrowserScaffold::Options options;
    options.onPlayHighlighted = [&] { played << QStringLiteral("play ") + page.highlighted().value_or(QString()); };
    options.onPlayHighlightedSecondary = [&] { played << QStringLiteral("next source"); };
    LibraryBrowserScaffold *scaffold = pushLibrary(std::move(options));
    press(Qt::Key_Space);
    press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(played, (QStringList{QStringLiteral("play Amazing Grace"), QStringLiteral("next source")}));

    // With a filter started, Space belongs to the text, so "a", Space, "g" gives "a g" and the
    // count of played items stays at 2.
    typeText(QStringLiteral("a"));
    press(Qt::Key_Space);
    typeText(QStringLiteral("g"));
    EXPECT_EQ(scaffold->searchField().lineEdit()->text(), "a g");
    EXPECT_EQ(played.size(), 2);
    EXPECT_EQ(focused(), page.list);
}

TEST_F(LibraryScaffoldTest, TheFocusedSearchFieldSteersTheListOpensAndDeletes)
{
    LibraryBrowserScaffold *scaffold = pushLibrary();
    scaffold->searchField().focusField();
    settle();
    // From the first song, two steps right and one left end on the second, "Blackbird". The field
    // keeps the focus while it moves the list's highlight.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Left);
    EXPECT_EQ(page.highlighted(), "Blackbird");
    EXPECT_EQ(scaffold->searchField().lineEdit()->cursorPosition(), 0) << "the caret stays";
    press(Qt::Key_End);
    EXPECT_EQ(page.highlighted(), "Abcde");
    // Return and Delete act on the highlighted song even though the text field has the focus,
    // whereas letters and Backspace go on editing the text.
    press(Qt::Key_Return);
    press(Qt::Key_Delete);
    EXPECT_EQ(page.opened, QStringList{QStringLiteral("Abcde")});
    EXPECT_EQ(page.deleted, QStringList{QStringLiteral("Abcde")});
    EXPECT_EQ(focused(), scaffold->searchField().lineEdit());
    typeText(QStringLiteral("bi"));
    press(Qt::Key_Backspace);
    EXPECT_EQ(scaffold->searchField().lineEdit()->text(), "b") << "characters and Backspace still edit the text";
}

TEST_F(LibraryScaffoldTest, EscClearsThenFocusesTheListThenLeavesWithItsMessage)
{
    LibraryBrowserScaffold *scaffold = pushLibrary();
    QLineEdit *search = scaffold->searchField().lineEdit();
    scaffold->searchField().focusField();
    settle();
    typeText(QStringLiteral("bird"));
    // Escape undoes one thing at a time: the text goes first and the focus stays, and with nothing
    // but blanks left the next Escape moves the focus to the list.
    press(Qt::Key_Escape);
    EXPECT_EQ(search->text(), "");
    EXPECT_EQ(focused(), search);
    press(Qt::Key_Space); // blanks alone count as empty
    press(Qt::Key_Escape);
    EXPECT_EQ(focused(), page.list);

    typeText(QStringLiteral("x"));
    press(Qt::Key_Escape);
    EXPECT_EQ(search->text(), "") << "a filter typed on the list is cleared first";
    // Two pages are the first page and the library, so this Escape cleared the filter without
    // leaving. The next one leaves and takes the shown message with it.
    EXPECT_EQ(pages().size(), 2);

    root.messages().showMessage(QStringLiteral("Deleted \"Intro\""));
    press(Qt::Key_Escape);
    EXPECT_EQ(pages().size(), 1);
    EXPECT_EQ(root.messages().currentText(), "");
}

TEST_F(LibraryScaffoldTest, NothingActsWhileTheMenuIsOpenOrAnotherPageIsOnTop)
{
    QStringList played;
    LibraryBrowserScaffold::Options options;
    options.onPlayHighlighted = [&] { played << QStringLiteral("play"); };
    LibraryBrowserScaffold *scaffold = pushLibrary(std::move(options));
    // Two reasons for the frame to keep still: an open menu, and a page pushed on top. The checks
    // at the end cover both, since text typed or a song played in either phase would still show.
    menu.open();
    settle();
    press(Qt::Key_A);
    press(Qt::Key_Space);
    menu.close();
    settle();
    pushScreen(QStringLiteral("Chart View"));
    press(Qt::Key_A);
    press(Qt::Key_Space);
    press(Qt::Key_Minus);
    EXPECT_EQ(scaffold->searchField().lineEdit()->text(), "");
    EXPECT_TRUE(played.isEmpty());
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(LibraryScaffoldTest, ANewItemIsHighlightedOnceTheListHoldsIt)
{
    pushLibrary();
    // The id is set before the song exists. Relisting twice without it must neither drop the
    // request nor move the highlight from the first song; it is cleared once the song has been
    // found and highlighted.
    page.host.pendingSelectId = QStringLiteral("Zither");
    page.relist();
    page.relist();
    settle();
    EXPECT_EQ(page.highlighted(), "Amazing Grace");
    EXPECT_TRUE(page.host.pendingSelectId) << "pending while not listed";

    page.songs.push_back(QStringLiteral("Zither"));
    page.relist();
    settle();
    settle();
    EXPECT_EQ(page.highlighted(), "Zither");
    EXPECT_FALSE(page.host.pendingSelectId);
}

TEST_F(LibraryScaffoldTest, ANarrowHeaderHidesTheTabSwitcherAndTheMenuOffersTheTabs)
{
    QList<int> selected;
    LibraryBrowserScaffold::Options options;
    options.tabIndex = 0;
    options.onSelectTab = [&](int index) { selected << index; };
    options.onAdd = [] {};
    options.addTooltip = QStringLiteral("New song");
    options.sortLabel = QStringLiteral("Title");
    options.sortTooltip = QStringLiteral("Sort by Artist");
    options.sortKeys = QStringLiteral("F3");
    LibraryBrowserScaffold *scaffold = pushLibrary(std::move(options));
    const QStringList wide{QStringLiteral("Art size")};

    // 424 is the widest header tested without the tab switcher and 425 brings it back, so these
    // two sizes pin the limit. While it is hidden, the menu has to offer the tabs, or they could
    // not be reached.
    root.resize(424, 600);
    settle();
    settle();
    ASSERT_EQ(scaffold->header().width(), 424);
    EXPECT_TRUE(scaffold->header().tabSwitcher()->isHidden());
    EXPECT_TRUE(scaffold->tabSwitcherHidden());
    const QStringList narrow{QStringLiteral("Songs"), QStringLiteral("Setlists"), QStringLiteral("Art size")};
    EXPECT_EQ(menuLabels(*scaffold).mid(0, 3), narrow);
    for (const GlobalMenuItem &item : scaffold->menuItems()) {
        // The art size row is worked by its stepper and is left out. Invoking the others in menu
        // order must select tabs 0 and 1, which also shows that no further item is there.
        if (item.label != QStringLiteral("Art size"))
            item.onInvoke();
    }
    EXPECT_EQ(selected, (QList<int>{0, 1}));
    EXPECT_TRUE(scaffold->header().addButton()->isHidden()) << "compact";
    saveWidgetGrab(*scaffold, QStringLiteral("library-frame-424"));

    root.resize(425, 600);
    settle();
    settle();
    EXPECT_FALSE(scaffold->header().tabSwitcher()->isHidden());
    EXPECT_FALSE(scaffold->tabSwitcherHidden());
    EXPECT_EQ(menuLabels(*scaffold).mid(0, 1), wide);

    root.resize(1000, 700);
    settle();
    settle();
    EXPECT_FALSE(scaffold->header().addButton()->isHidden());
    EXPECT_FALSE(scaffold->header().sortButton()->isHidden());
    saveWidgetGrab(*scaffold, QStringLiteral("library-frame-1000"));
    typeText(QStringLiteral("bird"));
    showDeletedWithUndo(root.messages(), pendingUndo, QStringLiteral("Amazing Grace"), [] {});
    // Takes the clock past the search field's change of width, so that 220 is its final width and
    // not one on the way.
    clock.advance(AdaptiveSearchField::kChangeDuration);
    settle();
    EXPECT_EQ(scaffold->searchField().width(), 220);
    saveWidgetGrab(*scaffold, QStringLiteral("library-frame-1000-search-undo"));
}

} // namespace

TEST_F(LibraryScaffoldTest, TheBandChipIsTheToursRodoDadStopAndItsNextOpensTheRodoDad)
{
    FirstRunCoachTour tour(clock, keys);
    FirstRunCoachTourHost host(tour, clock, root.layer(RootLayer::coachMarks));
    FakeSettingsRepository settings;
    awaitTask(plainTask(tour.maybeStart(settings)));
    // Moves the tour on stop by stop until the band's stop is live. The first condition also ends
    // the loop if the tour runs out of stops, so it cannot spin forever.
    while (tour.liveStopId() && *tour.liveStopId() != CoachMarkStopId::bandHubPill)
        tour.notifyAdvance(*tour.liveStopId());
    BandMenuState band(&tour);
    int opened = 0;
    // Counts the calls instead of opening anything, so the test can tell that Next triggers the
    // opener exactly once.
    band.setOpener([&](QWidget *) { ++opened; });

    LibraryBrowserScaffold::Options options;
    options.bandChip = BandChipData{QStringLiteral("Nomads"), &band};
    LibraryBrowserScaffold *scaffold = pushLibrary(std::move(options));
    for (int i = 0; i < 4; ++i)
        settle();
    ASSERT_EQ(tour.targetKeys().size(), 1u);
    // The tour's key for this stop is the target widget itself. Its child must be the chip inside
    // this frame, which ties the highlighted spot to the right widget.
    auto *target = qobject_cast<const CoachMarkTarget *>(tour.targetKeys().front());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->child(), scaffold->findChild<BandChip *>());
    ASSERT_NE(host.overlay(), nullptr);
    EXPECT_TRUE(host.overlay()->isVisible());
    saveWidgetGrab(root, QStringLiteral("library-tour-band-chip-stop"));

    // At this stop Next does two things: it calls the band's opener and makes the following stop
    // live.
    tour.performNext();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(tour.liveStopId(), CoachMarkStopId::bandHubStartJoin);
}
