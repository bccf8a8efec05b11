/*
 * Runs the home page inside a real AppRoot and follows it from an empty or stored library to a
 * visible tab shell for one band. A test prepares bands, settings and pending links, calls
 * showHome(), and waits with runUntil() or shellFor() for a phase or a shell. What the page asks
 * of its services ends up in lists such as maintained and imported, where it can be counted.
 * Smaller tests cover the choice of the band, the placeholder band, the tab shell by itself and
 * the startup maintenance.
 */
#include "home_fixture.h"

#include "band_rules/pending_link_holders.h"
#include "common/log.h"
#include "data/db/data_directory.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_update_manifest_source.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/fake_watched.h"
#include "fakes/recording_message_bar.h"
#include "settings/updates/update_checks.h"
#include "shell/desktop/external_links.h"
#include "shell/home/active_band_choice.h"
#include "shell/home/app_home_page.h"
#include "shell/home/app_tab_shell.h"
#include "shell/home/startup_maintenance.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/keyboard/tab_active.h"
#include "shell/menu/menu_services.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/updates/update_notices.h"
#include "shell/welcome/first_run_reveal_gate.h"
#include "shell/welcome/first_run_welcome_dialog.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// One string fills the first two fields, so a test that compares ids needs no more than a letter
// for each band.
Band band(const QString &id)
{
    return Band(Band::Fields{id, id, QStringLiteral("LOCAL1"), {}, {}, {}, false});
}

TEST(ChooseActiveBand, TakesTheActiveIdElseTheFirstBand)
{
    const std::vector<Band> bands = {band("a"), band("b")};
    EXPECT_EQ(chooseActiveBand(bands, QStringLiteral("b"))->id(), "b");
    // An id that matches no band falls back to the first one in list order, as a missing id does;
    // an empty list gives no band.
    EXPECT_EQ(chooseActiveBand(bands, QStringLiteral("gone"))->id(), "a");
    EXPECT_EQ(chooseActiveBand(bands, std::nullopt)->id(), "a");
    EXPECT_FALSE(chooseActiveBand({}, QStringLiteral("a")));
}

using PlaceholderBandTest = HomeFixture;

TEST_F(PlaceholderBandTest, ManyAsksWhileACreationRunsMakeOneMyBand)
{
    PlaceholderBand placeholder(bands, settings, activeBand, identity);
    // Both tasks are started before either is awaited, so the second ask meets a creation that is
    // still running and must share it instead of making another band.
    auto first = placeholder.ensure();
    auto second = placeholder.ensure();
    EXPECT_TRUE(placeholder.isRunning());
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    EXPECT_FALSE(placeholder.isRunning());
    const std::vector<Band> all = awaitTask(firstBands());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name(), "My Band");
    EXPECT_EQ(all[0].bandCode(), "LOCAL1");
    EXPECT_EQ(all[0].updatedBy(), "local-user");
    // The new band becomes the active one in memory and in the settings, so a later start can find
    // it again.
    EXPECT_EQ(activeBand.value(), all[0].id());
    EXPECT_EQ(settings.values.value(QStringLiteral("activeBandId")), all[0].id());

    awaitTask(placeholder.ensure()); // asked again off a list read before the band landed
    EXPECT_EQ(awaitTask(firstBands()).size(), 1u);

    // Marks the rows as deleted directly in the table, without telling the placeholder, so the
    // next ensure() has to find out for itself that no band is left.
    auto deleteEveryBand = [](DbSession &session) { session.write({"bands"}, "UPDATE bands SET deleted = 1", {}); };
    awaitTask(database->run(std::move(deleteEveryBand)));
    awaitTask(placeholder.ensure());
    const std::vector<Band> again = awaitTask(firstBands());
    ASSERT_EQ(again.size(), 1u) << "deleting the last band brings a new one";
    // A different id shows that a new band was made and the deleted one was not brought back.
    EXPECT_NE(again[0].id(), all[0].id());
}

// The home page in the real shell, shown and active; keys arrive at the window.
class AppHomeTest : public HomeFixture {
protected:
    // Builds the page from the members of the fixture, pushes it and waits for an active window. A
    // test that needs openTrash or watchTrash must assign them before this call.
    void showHome(UpdateNotices *updates = nullptr, FirstRunSeeding *seeding = nullptr, ModalLayerHost *welcome = nullptr)
    {
        root.resize(900, 600);
        // Finishes at once and just notes the band, so a test can count the runs and see which
        // band each was for.
        auto maintenance = [this](QString bandId) -> Task<> {
            maintained << bandId;
            co_return;
        };
        HomeGate::Services gate{settings, bands, activeBand, identity, clock, seeding};
        // The gate gets pointers to the fixture's own values, so a test can set a link before the
        // page exists or while it is on screen.
        gate.pendingJoinCode = &joinCode;
        gate.pendingImportFile = &importFile;
        AppHomePage::Services services{gate, keys, root.pages(), &menu, maintenance, openTrash, watchTrash, updates, welcome};
        services.importFile = [this](const QString &bandId, const QUrl &file) { imported << bandId + QLatin1Char(' ') + file.toString(); };
        home = new AppHomePage(std::move(services));
        root.pages().push(Route{QStringLiteral("home"), RouteKind::page, home});
        root.show();
        QApplication::setActiveWindow(&root);
        // A failure here leaves this helper and not the test, so the tests check the shell they
        // get before they use it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    }
    // Waits for a visible shell that has its songs tab and belongs to the named band. Being
    // visible is not enough after a band switch, when the shell of the previous band may still be
    // up, so the name is looked up through the shell's band id.
    AppTabShell *shellFor(const QString &bandName)
    {
        AppTabShell *shell = nullptr;
        runUntil([&] {
            // Asked for again on each pass, because a band switch replaces the shell and an
            // earlier pointer would be out of date.
            shell = home->tabShell();
            return shell && shell->isVisible() && shell->findChild<QWidget *>(QStringLiteral("songsTab"))
                   && awaitTask(bands.getById(shell->bandId()))->name() == bandName;
        });
        return shell;
    }
    // Sends the press and the release to the window instead of a widget, as the platform would, so
    // the key handling that comes before the widgets takes part.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QCoreApplication::sendEvent(root.windowHandle(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
        QCoreApplication::sendEvent(root.windowHandle(), &release);
    }

    // The shells handle their shortcuts through this filter, so it stands above root and outlives
    // the pages.
    AppKeyFilter keys;
    // The pages go before the menu they report to, as in the application.
    MenuServices menu;
    AppRoot root{clock};
    PendingLinkValue joinCode;
    PendingLinkValue importFile;
    // The song editors opened to import a file: the band id, a space and the file.
    QStringList imported;
    // Null until showHome() has run.
    AppHomePage *home = nullptr;
    QStringList maintained;
    std::function<void(QWidget *, QString)> openTrash;
    std::function<WatchedPtr<bool>(QString)> watchTrash;
};

TEST_F(AppHomeTest, TheMenusTrashItemFollowsTheShownBandsTrashForAsLongAsTheShellLives)
{
    const Band garage = addBand(QStringLiteral("Garage"));
    activeBand.set(garage.id());
    QStringList opened;
    openTrash = [&opened](QWidget *, const QString &bandId) { opened << bandId; };
    // Only the shell holds the watch it asked for.
    std::weak_ptr<FakeWatched<bool>> trash;
    watchTrash = [&trash](const QString &) {
        auto made = std::make_shared<FakeWatched<bool>>();
        trash = made;
        return made;
    };
    showHome();
    ASSERT_NE(shellFor(QStringLiteral("Garage")), nullptr);
    // lock() gives null when nobody owns the watch any more, so a result proves that the shell
    // kept it. From here on the test holds a share of it too.
    const std::shared_ptr<FakeWatched<bool>> held = trash.lock();
    ASSERT_NE(held, nullptr) << "the shell keeps the watch it listens to";
    held->publish(true);
    // No events are run after publish(), so the change has to reach the menu within that call.
    EXPECT_TRUE(menu.trash.hasItems());
    // The caller names no band; the shell supplies the one it shows, hence the id of Garage below.
    menu.trash.open(home);
    EXPECT_EQ(opened, QStringList{garage.id()});
    held->publish(false);
    EXPECT_FALSE(menu.trash.hasItems());
}

TEST_F(AppHomeTest, OpensAtOnceOnTheStoredBandAndCtrlTabSwitchesTabsOnlyWhileItIsOnTop)
{
    addBand(QStringLiteral("Garage"));
    // Added second, so seeing it proves that the stored id was followed and not the order of the
    // list.
    const Band stored = addBand(QStringLiteral("Wedding Set"));
    activeBand.set(stored.id());
    settings.values.insert(QStringLiteral("activeBandId"), stored.id());
    showHome();
    AppTabShell *shell = shellFor(QStringLiteral("Wedding Set"));
    ASSERT_NE(shell, nullptr);
    // The clock has not moved and no rendered songs were reported, so a library with a stored band
    // is revealed without waiting for either.
    EXPECT_EQ(home->gate().phase().value(), FirstRunPhase::revealed);
    EXPECT_EQ(maintained, QStringList{stored.id()}) << "the maintenance runs once, when the shell is first shown";
    EXPECT_EQ(shell->selectedTab(), 0);
    EXPECT_TRUE(TabActive::of(shell->findChild<QWidget *>(QStringLiteral("songsTab"))));

    type(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(shell->selectedTab(), 1);
    EXPECT_FALSE(TabActive::of(shell->findChild<QWidget *>(QStringLiteral("songsTab"))));
    // Shift does not change the step: this is a second switch like the first, from tab 1 round to
    // tab 0.
    type(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shell->selectedTab(), 0) << "other modifiers are not examined";
    // Holding the keys down sends repeats, and acting on them would flip the tabs for as long as
    // they are held.
    type(Qt::Key_Tab, Qt::ControlModifier, true);
    EXPECT_EQ(shell->selectedTab(), 0) << "a repeat does not switch";

    auto *editor = new QWidget;
    root.pages().push(Route{QStringLiteral("editor"), RouteKind::page, editor});
    type(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(shell->selectedTab(), 0) << "a page pushed over the shell keeps the keys";
    root.pages().pop();
    // No opener for the band dialog is installed in this test, and the key leaves the selected tab
    // alone.
    type(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(shell->selectedTab(), 0);
}

TEST_F(AppHomeTest, AStoredBandThatIsGoneShowsTheFirstBandWithoutRewritingTheStoredId)
{
    const Band first = addBand(QStringLiteral("Garage"));
    settings.values.insert(QStringLiteral("activeBandId"), QStringLiteral("gone"));
    activeBand.set(QStringLiteral("gone"));
    showHome();
    ASSERT_NE(shellFor(QStringLiteral("Garage")), nullptr);
    EXPECT_EQ(settings.values.value(QStringLiteral("activeBandId")), "gone");
    // Stricter than the line above, which would also hold if the same text had been written again.
    // The insert at the start goes directly into the map and is not counted as a write.
    EXPECT_EQ(settings.writes, 0);
}

TEST_F(AppHomeTest, ALibraryWithoutBandsGetsMyBandOnceAndABandSwitchGetsANewShell)
{
    // With the welcome marked as done, the empty library goes on to its placeholder band without a
    // first run.
    settings.values.insert(QStringLiteral("first_run_welcome_done"), QStringLiteral("true"));
    showHome();
    AppTabShell *mine = shellFor(QStringLiteral("My Band"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(awaitTask(firstBands()).size(), 1u);

    const Band other = addBand(QStringLiteral("Covers"));
    activeBand.set(other.id());
    AppTabShell *covers = shellFor(QStringLiteral("Covers"));
    ASSERT_NE(covers, nullptr);
    // Once for the shell of My Band and once for that of Covers: maintenance belongs to a shell
    // being shown, not to the start of the application.
    EXPECT_EQ(maintained.size(), 2);
    EXPECT_EQ(maintained.last(), other.id());
    EXPECT_EQ(awaitTask(firstBands()).size(), 2u) << "My Band is made once";
}

TEST_F(AppHomeTest, AFirstRunWithoutRenderedReportsRevealsTheLibraryAtTheCap)
{
    // Nothing marks the welcome as done here, so the empty library counts as a first run and goes
    // through the warming phase.
    showHome();
    ASSERT_TRUE(runUntil([&] { return home->gate().phase().value() == FirstRunPhase::warming; }));
    ASSERT_NE(shellFor(QStringLiteral("My Band")), nullptr) << "the library is laid out while it warms";
    EXPECT_TRUE(home->findChild<QWidget *>(QStringLiteral("progressPage"))->isVisible());
    // Nobody reports rendered songs in this test, so the cap is what ends the warming. Without it
    // such a library would stay behind the progress page.
    clock.advance(HomeGate::kRevealCap);
    ASSERT_TRUE(runUntil([&] { return home->gate().phase().value() == FirstRunPhase::revealed; }));
    EXPECT_FALSE(home->findChild<QWidget *>(QStringLiteral("progressPage"))->isVisible());
}

TEST_F(AppHomeTest, AFirstRunWelcomesOverTheWarmingLibraryAndRevealsItOnceClosedAndRendered)
{
    FakeFirstRunSeeding seeding(bands);
    showHome(nullptr, &seeding, &root.pages());
    // Looked up at each use instead of kept as a pointer, because the dialog is gone once the
    // library is revealed.
    const auto welcome = [this] { return root.findChild<FirstRunWelcomeDialog *>(); };
    ASSERT_TRUE(runUntil([&] { return welcome() != nullptr; })) << "the welcome opens while the tour is seeded";
    AppTabShell *shell = shellFor(QStringLiteral("StageQuire Tour"));
    ASSERT_NE(shell, nullptr) << "the library is laid out under the welcome";
    EXPECT_EQ(home->gate().phase().value(), FirstRunPhase::warming);

    QTest::mouseClick(welcome()->tourButton(), Qt::LeftButton);
    ASSERT_NE(welcome(), nullptr);
    // The click does not close the welcome by itself: it stays up and busy until enough songs are
    // rendered.
    EXPECT_TRUE(welcome()->isBusy());
    FirstRunRevealGate::markLibraryRendered(shell, 2);
    // Lets queued work run, so that a reveal that came too early would be seen by the next check.
    QCoreApplication::processEvents();
    EXPECT_NE(welcome(), nullptr) << "two of the three seeded songs are not enough";
    FirstRunRevealGate::markLibraryRendered(shell, 3);
    // The welcome has been answered and 3 of 3 songs are rendered, so both conditions hold. The
    // clock was not advanced, so the cap plays no part.
    ASSERT_TRUE(runUntil([&] { return home->gate().phase().value() == FirstRunPhase::revealed; }));
    EXPECT_EQ(welcome(), nullptr);
    EXPECT_FALSE(home->findChild<QWidget *>(QStringLiteral("progressPage"))->isVisible());
}

TEST_F(AppHomeTest, ACloudBandSyncsOnlyUntilTheMinimumVersionGateCloses)
{
    FakeUpdateManifestSource source;
    // The application runs as 1.9.9 and the manifest asks for at least 2.0, so the gate must close
    // once this is known.
    source.manifest = UpdateManifest{QStringLiteral("1.9.9"), QStringLiteral("2.0")};
    // Keeps the answer back, so the test can look at the time between the request and the reply,
    // when syncing is still allowed.
    source.hold = true;
    UpdateChecks checks{source};
    FakeUrlLauncher launcher;
    RecordingMessageBar messages;
    ExternalLinks links{launcher, messages};
    UpdateNotices updates{checks, QStringLiteral("1.9.9"), QUrl(), links, root.pages(), settings, clock};
    const Band local = addBand(QStringLiteral("Garage"));
    // The code given here makes this the cloud band; Garage takes the default code of addBand().
    const Band cloud = addBand(QStringLiteral("Touring"), QStringLiteral("K7Q2ZX"));
    activeBand.set(cloud.id());
    showHome(&updates);
    AppTabShell *shell = shellFor(QStringLiteral("Touring"));
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(home->syncAllowed());
    EXPECT_EQ(source.requests, 1) << "the shell started the checks when first shown";

    source.release();
    ASSERT_TRUE(runUntil([&] { return checks.gate.belowMinimum().value(); }));
    EXPECT_FALSE(home->syncAllowed()) << "closed in the same run";
    EXPECT_EQ(home->tabShell(), shell) << "the library itself carries on";

    activeBand.set(local.id());
    ASSERT_NE(shellFor(QStringLiteral("Garage")), nullptr);
    EXPECT_FALSE(home->syncAllowed()) << "a local band never syncs";
    // The switch made a second shell, yet no second request went out.
    EXPECT_EQ(source.requests, 1);
}

TEST_F(AppHomeTest, LinksPendingAtTheRevealOpenTheRodoDadWithTheCodeAndTheEditorWithTheFile)
{
    QStringList codesTaken;
    // Does what the dialog would do and takes the code out of joinCode, which empties it. Opened
    // without a code, it would add "none" to the list.
    menu.band.setOpener([&](QWidget *) { codesTaken << joinCode.take().value_or(QStringLiteral("none")); });
    const Band shown = addBand(QStringLiteral("Garage"));
    activeBand.set(shown.id());
    joinCode.set(QStringLiteral("ABC123"));
    importFile.set(QStringLiteral("file:///home/ann/b.cho"));
    // Both links are set before the page exists, so they have to wait for the reveal and must not
    // be lost.
    showHome();
    ASSERT_NE(shellFor(QStringLiteral("Garage")), nullptr);
    ASSERT_TRUE(runUntil([&] { return !imported.isEmpty(); }));
    EXPECT_EQ(codesTaken, QStringList{QStringLiteral("ABC123")});
    EXPECT_EQ(imported, QStringList{shown.id() + QStringLiteral(" file:///home/ann/b.cho")});
    EXPECT_FALSE(joinCode.value());
    EXPECT_FALSE(importFile.value()) << "the file is taken by the editor it opens";

    // Later links act at once, each once.
    joinCode.set(QStringLiteral("XYZ789"));
    importFile.set(QStringLiteral("file:///home/ann/c.cho"));
    // One round of events is enough, since the library is already revealed and there is nothing
    // left to wait for.
    QCoreApplication::processEvents();
    EXPECT_EQ(codesTaken, (QStringList{QStringLiteral("ABC123"), QStringLiteral("XYZ789")}));
    EXPECT_EQ(imported.size(), 2);
}

TEST_F(AppHomeTest, AFileWaitsForAnActiveBandAndGoesToTheBandTheLibraryShows)
{
    const Band first = addBand(QStringLiteral("Garage"));
    const Band second = addBand(QStringLiteral("Wedding Set"));
    importFile.set(QStringLiteral("file:///home/ann/b.cho"));
    showHome();
    ASSERT_NE(shellFor(QStringLiteral("Garage")), nullptr);
    // Gives an import that came too early the chance to happen before the check that there is
    // none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(imported.isEmpty()) << "no active band yet";
    EXPECT_TRUE(importFile.value());

    // Releases the waiting file. It goes to Wedding Set, the band now shown, and not to Garage,
    // which was on screen when the file was pending.
    activeBand.set(second.id());
    ASSERT_NE(shellFor(QStringLiteral("Wedding Set")), nullptr);
    EXPECT_EQ(imported, QStringList{second.id() + QStringLiteral(" file:///home/ann/b.cho")});

    // A stored band that is gone: the library shows the first band, and the song lands there
    // rather than in a band nobody sees.
    activeBand.set(QStringLiteral("gone"));
    ASSERT_NE(shellFor(QStringLiteral("Garage")), nullptr);
    // No events are run before the check, so the import has to happen inside set().
    importFile.set(QStringLiteral("file:///home/ann/c.cho"));
    // value(1) is the second import and gives an empty string if there was none, so a missing
    // import fails the comparison instead of reading past the end.
    EXPECT_EQ(imported.value(1), first.id() + QStringLiteral(" file:///home/ann/c.cho"));
}

TEST_F(AppHomeTest, NothingOpensBeforeTheLibraryIsRevealed)
{
    int opened = 0;
    menu.band.setOpener([&](QWidget *) { ++opened; });
    FakeFirstRunSeeding seeding(bands);
    joinCode.set(QStringLiteral("ABC123"));
    importFile.set(QStringLiteral("file:///home/ann/b.cho"));
    showHome(nullptr, &seeding, &root.pages());
    ASSERT_TRUE(runUntil([&] { return home->gate().phase().value() == FirstRunPhase::warming; }));
    ASSERT_NE(shellFor(QStringLiteral("StageQuire Tour")), nullptr);
    // The shell is already laid out under the welcome, so it is the phase that holds the links
    // back and not a missing library.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0) << "not over the welcome";
    EXPECT_TRUE(imported.isEmpty());
}

TEST(AppTabShell, CtrlBOpensTheRodoDadOnlyWhenItsOpenerIsInstalled)
{
    VirtualClock clock;
    AppKeyFilter keys;
    AppRoot root{clock};
    MenuServices menu;
    int opened = 0;
    // Set before this shell is built and cleared before the second one is, so each shell meets its
    // own case from the beginning.
    menu.band.setOpener([&](QWidget *) { ++opened; });
    auto *shell = new AppTabShell(QStringLiteral("b"), QStringLiteral("Band"), AppTabShell::Services{keys, root.pages(), &menu});
    root.pages().push(Route{QStringLiteral("home"), RouteKind::page, shell});
    root.show();
    QKeyEvent ctrlB(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
    // True means that a handler took the key; false lets it travel on to the focused widget.
    EXPECT_TRUE(keys.dispatch(ctrlB));
    EXPECT_EQ(opened, 1);
    // Plain B has to pass on, or the letter could not be typed into a text field.
    QKeyEvent plainB(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_FALSE(keys.dispatch(plainB));

    // A menu without items is enough here: what matters is that it is open, not what it holds.
    menu.controller.bind(shell, QStringLiteral("Songs"), [] { return std::vector<GlobalMenuItem>{}; }, [] { return true; });
    menu.controller.open();
    EXPECT_FALSE(keys.dispatch(ctrlB)) << "not while the menu is open";
    EXPECT_EQ(opened, 1);
    menu.controller.close();

    menu.band.setOpener({});
    auto *without = new AppTabShell(QStringLiteral("c"), QStringLiteral("Other"), AppTabShell::Services{keys, root.pages(), &menu});
    // Taken off the stack before it is deleted, so the stack is not left with a page that no
    // longer exists.
    root.pages().remove(shell);
    delete shell; // its handlers go with it
    root.pages().push(Route{QStringLiteral("other"), RouteKind::page, without});
    EXPECT_FALSE(keys.dispatch(ctrlB)) << "without an opener the key passes on";
    EXPECT_EQ(opened, 1);
}

using StartupMaintenanceTest = HomeFixture;

TEST_F(StartupMaintenanceTest, AFailureIsLoggedAndTheApplicationCarriesOn)
{
    QTemporaryDir dir;
    // Points the data directory at the temporary folder, so the test stays away from the user's
    // own data.
    DataDirectory data([&] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), dir.path()}}; },
                       [] { return QString(); });
    SqliteRepositories repositories(*database, clock, identity);
    const Band garage = addBand(QStringLiteral("Garage"));
    // Closed after the band was added, so the maintenance gets the id of a real band and fails on
    // the database itself.
    awaitTask(database->close());
    QStringList logged;
    ScopedLogSink sink([&](LogChannel channel, const QString &line) {
        // Lines from other channels are dropped, so ordinary log output can't be taken for the
        // failure.
        if (channel == LogChannel::StandardError)
            logged << line;
    });
    // An exception that escaped the maintenance task would come out of awaitTask() and fail this
    // check.
    EXPECT_NO_THROW(awaitTask(runStartupMaintenance(
        StartupMaintenanceServices{repositories, data, clock, identity, clock.nowUtcMillis()}, garage.id())));
    // Exactly one line: the failure is neither swallowed nor logged twice.
    EXPECT_EQ(logged.filter(QStringLiteral("Startup maintenance failed: ")).size(), 1) << logged.join('\n').toStdString();
}

} // namespace
