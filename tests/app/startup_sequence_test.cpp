/*
 * Runs buildStageQuire from end to end over a temporary data directory, on a virtual clock and
 * with fakes for the window, the displays, the preferences and the cloud servers. A test first
 * prepares the directory, the preferences or the servers, then starts through the fixture's inputs
 * and examines the products. Work that the start leaves running is waited for with
 * processEventsUntil before its result is checked. Where a second start or connection follows on
 * the same library, the earlier one is closed first.
 */
#include "app/startup_sequence.h"
#include "backup/cloud_backup_service.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/art/folder_art_disk_cache.h"
#include "data/db/app_database.h"
#include "data/db/data_directory.h"
#include "data/repository/band_repository.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/song_repository.h"
#include "data/snapshot/library_snapshot_service.h"
#include "data/sqlite/sqlite_settings_repository.h"
#include "data/sqlite_repositories.h"
#include "exit/dock_exit_observer.h"
#include "fakes/fake_desktop_window.h"
#include "fakes/fake_display_info.h"
#include "fakes/fake_firestore_server.h"
#include "fakes/fake_identity_service.h"
#include "fakes/fake_storage_server.h"
#include "fakes/memory_preference_store.h"
#include "fakes/virtual_clock.h"
#include "firestore/grpc_status_error.h"
#include "settings/band_state.h"
#include "settings/chart_font_controller.h"
#include "settings/config/cloud_endpoints.h"
#include "settings/config/env_config.h"
#include "settings/library_art_size.h"
#include "settings/theme_mode_controller.h"
#include "settings/video_position_controller.h"
#include "settings/video_size.h"
#include "shell/startup/startup_failure.h"
#include "shell/window/saved_window_placement.h"
#include "signin/auth_startup.h"
#include "signin/cloud_launch_guard.h"
#include "signin/rest_auth_service.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"
#include "sync/account/marketing_consent_store.h"
#include "sync/band_sync_engines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <list>

namespace {

// The path is copied into the lambda, which the returned object can call after the argument is
// gone.
DataDirectory dataDirectoryAt(const QString &path)
{
    return DataDirectory([path] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), path}}; },
                         [] { return QString(); });
}

// Awaits a start that is meant to fail and returns its StartupFailure. An exception of another
// type is not caught and fails the test by itself.
StartupFailure failureOf(Task<StartupProducts> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const StartupFailure &failure) {
        return failure;
    }
    // A start that succeeds is recorded as a failure without ending the test, so the blank value
    // below only lets the caller's own checks run on.
    ADD_FAILURE() << "the start-up did not fail";
    return StartupFailure(QString(), QString(), QString(), QString());
}

// The account service of a build whose cloud configuration names the fake identity service (and
// the fake Firestore server, when given); without an API key the configuration is incomplete.
std::function<AuthServices(const QString &)> authOver(FakeIdentityService &identity, Clock &clock, QString apiKey,
                                                      const FakeFirestoreServer *firestore = nullptr)
{
    // The identity service and the clock are captured by reference and the Firestore server by
    // pointer, so they must outlive the returned function; the key is copied.
    return [&identity, &clock, apiKey, firestore](const QString &dataDirectory) {
        EnvConfig config = EnvConfig::forEnv(Env::dev);
        config.apiKey = apiKey;
        CloudEndpoints endpoints = CloudEndpoints::development(config.apiBaseUrl);
        endpoints.identityToolkit = identity.identityToolkit();
        endpoints.tokenRefresh = identity.tokenRefresh();
        // The identity endpoints are replaced in every case, the Firestore ones only when a server
        // is given; otherwise the development values stay. The fake is reached without TLS.
        if (firestore) {
            const FirestoreEndpoint fake = firestore->endpoint();
            endpoints.firestoreHost = fake.host;
            endpoints.firestorePort = fake.port;
            endpoints.firestoreTls = false;
        }
        return startAuthService(config, endpoints, dataDirectory, {}, clock);
    };
}

// Reads the marker through the library's own settings, so the database must still be open. A
// missing key gives a null string, which differs from the "0" the tests look for.
QString purgeKeyOf(const StartupProducts &products)
{
    return awaitTask(products.repositories->settings().get(QStringLiteral("auth.fresh_container_session_purge_pending"))).value_or(QString());
}

// A start-up over a data directory of the test's own, on virtual time, with the host's window and
// displays faked.
class StartupSequence : public ::testing::Test {
protected:
    // The start works on the fixture's own objects, so a test can set preferences.failReads before
    // it and read window.calls after it.
    StartupInputs inputs(std::function<AuthServices(const QString &)> startAuth = {})
    {
        return StartupInputs{data, preferences, clock, window, displays, {}, std::move(startAuth)};
    }

    // Leaves these settings in the library, as an earlier run would have.
    void storeEarlierSettings(const std::vector<std::pair<QString, QString>> &settings)
    {
        DataDirectory earlier = dataDirectoryAt(dir.path());
        std::unique_ptr<AppDatabase> database = AppDatabase::connect(earlier, clock);
        SqliteSettingsRepository repository(*database);
        for (const auto &[key, value] : settings)
            awaitTask(repository.set(key, value));
        // Closed before returning, so the start under test finds the settings on disk and no other
        // connection to the file.
        awaitTask(database->close());
    }

    // Declared ahead of data, whose initializer reads dir.path(): members are initialised in the
    // order of their declaration.
    QTemporaryDir dir;
    DataDirectory data = dataDirectoryAt(dir.path());
    VirtualClock clock;
    MemoryPreferenceStore preferences;
    FakeDesktopWindow window;
    FakeDisplayInfo displays;
};

} // namespace

// Covers both ends of an offline run: what the start creates and what it leaves empty, then what
// the exit reports when there is no cloud client to stop.
TEST_F(StartupSequence, WithoutACloudConfigurationTheRunIsSignedOut)
{
    FakeIdentityService identity;
    QStringList logged;
    ScopedLogSink sink([&logged](LogChannel, const QString &line) { logged << line; });
    const StartupProducts products = awaitTask(
        buildStageQuire(inputs(authOver(identity, clock, QString()))));
    EXPECT_EQ(products.auth.rest, nullptr);
    // The signed-out state arrives through the event loop. Waiting for it matters, because a
    // missing uid alone does not tell signed out from not yet known.
    ASSERT_TRUE(processEventsUntil([&products] { return products.identity->isAuthResolved(); }));
    EXPECT_EQ(products.identity->uid(), std::nullopt);
    EXPECT_EQ(logged.filter(QStringLiteral("continuing signed out")).size(), 1);
    EXPECT_EQ(products.cloudGuard->state(), CloudGuardState::undecided);
    EXPECT_NE(products.theme, nullptr) << "the local services are all there";
    EXPECT_NE(products.syncFailedBands, nullptr);
    EXPECT_FALSE(products.engineFactory) << "no band syncs offline";
    EXPECT_EQ(products.consentStore, nullptr);

    QStringList exitLines;
    ScopedLogSink exitSink([&exitLines](LogChannel channel, const QString &line) {
        if (channel == LogChannel::StandardError)
            exitLines << line;
    });
    // The full list is compared, so the order counts too: the cloud client, then the docks, then
    // the database. The times can be matched exactly because the run is on a virtual clock that
    // nothing here moves forward.
    awaitTask(products.exitObserver->didRequestAppExit());
    EXPECT_EQ(exitLines, (QStringList{QStringLiteral("exit: firestore not initialised, skipped"), QStringLiteral("exit: 0 dock(s) torn down in 0 ms"),
                                      QStringLiteral("exit: database closed in 0 ms")}));
}

// Starts twice over one directory with the same session file. The first start creates the library
// and drops the session; the second finds the library in place and keeps it.
TEST_F(StartupSequence, AStoredSessionIsTheFirstAuthStateUnlessTheLibraryIsNew)
{
    FakeIdentityService identity(&clock);
    const RestSessionStore stored(QDir(dir.path()).filePath(QStringLiteral("auth/session.json")));
    const QString refreshToken =
        identity.addAccount({QStringLiteral("uid-bo"), false, QStringLiteral("g-bo"), QStringLiteral("bo@example.test")});
    const auto start = [&] {
        return awaitTask(buildStageQuire(inputs(authOver(identity, clock, FakeIdentityService::kApiKey))));
    };
    {
        // A new library found a session it did not make: the operating system restored it.
        ASSERT_TRUE(stored.write(refreshToken, QStringLiteral("uid-bo")));
        const StartupProducts products = start();
        ASSERT_NE(products.auth.rest, nullptr);
        // Checked with no wait after the start, so the purge has to be complete by the time
        // buildStageQuire answers.
        EXPECT_EQ(products.auth.service->currentUser(), std::nullopt);
        // The "0" says the purge is settled, which is why the second start leaves its session
        // alone.
        EXPECT_EQ(purgeKeyOf(products), "0");
        // Flushes, gives a token refresh already under way time to be answered, then flushes
        // again. A write caused by that late answer would be on disk only after the second flush,
        // so the file is read after it.
        awaitTask(products.auth.rest->flushSessionFile());
        processEventsUntil([&identity] { return identity.refreshCount() > 0; });
        processPendingEvents();
        awaitTask(products.auth.rest->flushSessionFile());
        EXPECT_EQ(stored.read(), std::nullopt) << "a late answer of the resume never writes the file back";
        awaitTask(products.database->close());
    }
    // The first start removed the file, so the same session is written once more, this time beside
    // a library that already exists.
    ASSERT_TRUE(stored.write(refreshToken, QStringLiteral("uid-bo")));
    const StartupProducts products = start();
    ASSERT_TRUE(processEventsUntil([&products] { return products.identity->isAuthResolved(); }));
    EXPECT_EQ(products.identity->uid(), "uid-bo") << "the first auth state is the stored account";
    EXPECT_FALSE(products.identity->isAnonymous());
    EXPECT_TRUE(processEventsUntil([&products] { return products.cloudGuard->state() == CloudGuardState::armed; }));
    // The bootstrap and the backup settle even when their services cannot be reached.
    EXPECT_TRUE(processEventsUntil([&products] {
        // Each turn reads the marker from the library again, so the database can be closed only
        // after this wait.
        return awaitTask(products.repositories->settings().get(QStringLiteral("cloud_guard.pending"))) == QStringLiteral("false");
    }));
    awaitTask(products.database->close());
}

TEST_F(StartupSequence, CreatesTheDeviceControllersFromTheirStoredValues)
{
    preferences.values.insert(QStringLiteral("theme_mode"), QStringLiteral("ballad"));
    preferences.values.insert(QStringLiteral("video_dock_size"), QStringLiteral("medium"));
    // The step is stored as a number, unlike the two names above it.
    preferences.values.insert(QStringLiteral("library_art_size_step_v4"), 3);
    // Passed by pointer, so it is declared ahead of the products and outlives them. It is made
    // without a folder; the start points it at art_cache inside the data directory.
    FolderArtDiskCache artCache(clock);
    StartupInputs withCache = inputs();
    withCache.artCache = &artCache;
    const StartupProducts products = awaitTask(buildStageQuire(std::move(withCache)));
    EXPECT_EQ(products.dataDirectory, dir.path());
    EXPECT_EQ(artCache.folder(), dir.path() + QStringLiteral("/art_cache"));
    EXPECT_EQ(products.theme->value(), AppThemeChoice::ballad);
    EXPECT_EQ(products.videoSize->value(), VideoSizePreset::medium);
    // No position was stored, so this is the default, while the two values above come from the
    // store.
    EXPECT_EQ(products.videoPosition->value(), (VideoPosition{1.0, 1.0}));
    EXPECT_FALSE(products.videoHidden->value());
    EXPECT_EQ(products.libraryArtSize->step(), 3);
    // Tells a step read from the store from one that was merely the default.
    EXPECT_TRUE(products.libraryArtSize->hasExplicitStep());
    EXPECT_NE(products.activeSync, nullptr);
}

TEST_F(StartupSequence, OpensTheLibraryAndLoadsTheLibraryChoicesFromItsSettings)
{
    // A library from an earlier run.
    storeEarlierSettings({{QStringLiteral("chart_font_family"), QStringLiteral("bitter")},
                          {QStringLiteral("activeBandId"), QStringLiteral("band-1")},
                          {QStringLiteral("unsyncedBandIds"), QStringLiteral("u1,u2")},
                          {QStringLiteral("syncFailedBandIds"), QStringLiteral("f1")}});
    const StartupProducts products = awaitTask(buildStageQuire(inputs()));
    EXPECT_EQ(products.chartFont->value(), ChartFontChoice::bitter);
    EXPECT_EQ(products.activeBand->value(), "band-1");
    // The setting is one comma-separated string: "u1,u2" comes back as two ids.
    EXPECT_EQ(products.unsyncedBands->value(), (QStringList{"u1", "u2"}));
    EXPECT_EQ(products.syncFailedBands->value(), QStringList{"f1"});
    // The query itself is the point: it shows that the repositories work on an open database,
    // where an unknown id answers none instead of throwing.
    EXPECT_TRUE(awaitTask(products.repositories->bands().getById(QStringLiteral("none"))) == std::nullopt);
    awaitTask(products.database->close());
}

TEST_F(StartupSequence, ARestoreWhoseTablesCommittedBeforeTheProcessDiedGetsItsFilesAtTheNextStart)
{
    const QString staged = QDir(dir.path()).filePath(QStringLiteral("pdf_charts/.restoring/s1.pdf"));
    {
        // Sets up the state between the two halves of a restore: the marker is already in the
        // library, and the chart still waits in the .restoring folder.
        storeEarlierSettings({{LibrarySnapshotService::stagedFilesKey(), QStringLiteral("true")}});
        QDir().mkpath(QFileInfo(staged).absolutePath());
        // The file is closed at the end of the block, so its bytes are written out before the
        // start moves it.
        QFile file(staged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF restored");
    }
    const StartupProducts products = awaitTask(buildStageQuire(inputs()));
    QFile moved(QDir(dir.path()).filePath(QStringLiteral("pdf_charts/s1.pdf")));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("%PDF restored"));
    EXPECT_FALSE(QFile::exists(staged));
    // The key must be gone altogether, since a stored "false" would still be a value here. With it
    // gone, the next start has no staged files to look for.
    EXPECT_FALSE(awaitTask(products.repositories->settings().get(LibrarySnapshotService::stagedFilesKey())));
    awaitTask(products.database->close());
}

TEST_F(StartupSequence, PlacesTheWindowBeforeShowingItAndSavesItsPlacementAfterwards)
{
    awaitTask(saveWindowPlacement(preferences, QRectF(200, 150, 1000, 700), false));
    preferences.writes.clear();
    const StartupProducts products = awaitTask(buildStageQuire(inputs()));
    // The order is what counts: bounds set after showing would make the window appear in one place
    // and jump to another.
    EXPECT_EQ(window.calls, (QStringList{"setBounds", "show"}));
    EXPECT_EQ(window.currentBounds, QRectF(200, 150, 1000, 700));

    // Acts as the host does when the user drags the window: the bounds change first, then the
    // signal tells of it. The save runs from the event loop, so the events are processed before
    // the placement is read back.
    window.currentBounds = QRectF(220, 160, 1000, 700);
    emit window.moved();
    processPendingEvents();
    EXPECT_EQ(awaitTask(loadSavedWindowPlacement(preferences)), (SavedWindowPlacement{QRectF(220, 160, 1000, 700), false}));
    awaitTask(products.database->close());
}

TEST_F(StartupSequence, ALibraryThatCannotBeOpenedFailsItsStepBeforeTheControllersAreMade)
{
    // A folder where the library file should be.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("stagequire.sqlite/blocked")));
    preferences.failReads = true; // "Theme initialization" would fail too, were it reached
    const StartupFailure failure = failureOf(buildStageQuire(inputs()));
    EXPECT_EQ(failure.step(), "Database open/migration");
    EXPECT_EQ(window.calls, QStringList{"show"}) << "shown before the library opens, where the host put it";
    // Only the beginning is compared; the text after the colon comes from the failed open and is
    // not fixed here.
    EXPECT_TRUE(failure.summaryLine().startsWith("Failed during Database open/migration: ")) << failure.summaryLine().toStdString();
}

TEST_F(StartupSequence, AFailingStepIsNamedAndStopsTheStart)
{
    preferences.failReads = true;
    const StartupFailure failure = failureOf(buildStageQuire(inputs()));
    EXPECT_EQ(failure.step(), "Theme initialization");
    // The summary is made of the step's name and the message of the error that stopped it.
    EXPECT_EQ(failure.summaryLine(), "Failed during Theme initialization: preference store unavailable");
    // The library was already open at this point, yet the failure carries the placeholder; the
    // real path is looked up separately, by resolveDatabasePathSafely.
    EXPECT_EQ(failure.databasePath(), kUnknownDatabasePath);
}

TEST_F(StartupSequence, AnUnusableDataDirectoryFailsItsStepButTheDatabasePathIsStillShown)
{
    // A file where the data directory should be created.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaced before inputs() is called, so the start gets the blocked directory: "file/library"
    // cannot be created while "file" is a plain file.
    data = dataDirectoryAt(dir.filePath(QStringLiteral("file/library")));
    const StartupFailure failure = failureOf(buildStageQuire(inputs()));
    EXPECT_EQ(failure.step(), "Data directory resolution");
    // The first step failed, so no later step got as far as writing a preference.
    EXPECT_TRUE(preferences.writes.isEmpty());
    // The same error that stops the start is caught and logged here, and the placeholder text is
    // answered in its place.
    EXPECT_EQ(awaitTask(resolveDatabasePathSafely(data)), kUndeterminedDatabasePath);
}

TEST_F(StartupSequence, TheRestServiceSyncsACloudBandThroughTheFirestoreServer)
{
    FakeIdentityService identity(&clock);
    // Takes the project id from the same dev configuration that authOver starts from, so the
    // server and the client name the same project.
    FakeFirestoreServer firestore(EnvConfig::forEnv(Env::dev).projectId);
    const QString refreshToken =
        identity.addAccount({QStringLiteral("uid-bo"), false, QStringLiteral("g-bo"), QStringLiteral("bo@example.test")});
    ASSERT_TRUE(RestSessionStore(QDir(dir.path()).filePath(QStringLiteral("auth/session.json"))).write(refreshToken, QStringLiteral("uid-bo")));
    // Not a new library: the stored session is its own.
    storeEarlierSettings({{QStringLiteral("auth.fresh_container_session_purge_pending"), QStringLiteral("0")}});
    // The song is put on the server only. Finding s1 in the library later can therefore only mean
    // that it was synced.
    firestore.putDocument(QStringLiteral("bands/b1/songs/s1"), FieldMap{{"title", "Lantern"}, {"artist", "The Wires"}});
    StartupProducts products = awaitTask(buildStageQuire(inputs(authOver(identity, clock, FakeIdentityService::kApiKey, &firestore))));
    ASSERT_TRUE(products.engineFactory);
    ASSERT_NE(products.consentStore, nullptr);
    ASSERT_TRUE(processEventsUntil([&products] { return products.identity->uid() == QStringLiteral("uid-bo"); }));
    // The token is issued during the run, so the Firestore fake cannot know it beforehand. It is
    // registered before the engines start and open their listens with it.
    const std::optional<QString> token = awaitTask(products.auth.rest->getIdToken());
    ASSERT_TRUE(token);
    firestore.addToken(*token, QStringLiteral("uid-bo"));

    // The guard decides before the engines may start: armed, they run.
    ASSERT_TRUE(processEventsUntil([&products] { return products.cloudGuard->state() == CloudGuardState::armed; }));
    // The factory hands the engines over to the test. Declared after the products, they are
    // destroyed before the services they work with.
    std::unique_ptr<BandSyncEngines> engines = products.engineFactory(QStringLiteral("b1"));
    engines->start();
    EXPECT_TRUE(processEventsUntil([&] { return awaitTask(products.repositories->songs().getById(QStringLiteral("s1"))).has_value(); }))
        << "the band's song arrives from the server";
    // The song's listen may answer before the other three are open.
    EXPECT_TRUE(processEventsUntil([&firestore] { return firestore.openListens() == 4; }))
        << "songs, setlists, notes and the roster; open: " << firestore.openListens();
    // Written and read back while the client still works, so the same read failing after the exit
    // is due to the exit and not to a missing record.
    awaitTask(products.consentStore->recordOptIn(true, QStringLiteral("uid-bo")));
    EXPECT_EQ(awaitTask(products.consentStore->readOptIn(QStringLiteral("uid-bo"))), true);

    // The exit stops the engines (the app home's quiesce hook) and then the cloud client before
    // the library closes: nothing syncs into a closing library.
    products.activeSync->setHooks({}, {}, [&engines] { return engines->stopAndAwaitCancels(); });
    QStringList exitLines;
    ScopedLogSink exitSink([&exitLines](LogChannel channel, const QString &line) {
        // Only the tear-down's own lines: a guard write still settling when the library closes logs its failure here too.
        if (channel == LogChannel::StandardError && line.startsWith(QStringLiteral("exit: ")))
            exitLines << line;
    });
    awaitTask(products.exitObserver->didRequestAppExit());
    // Ends the test on a wrong count, before at(2) could reach past the end of the list.
    ASSERT_EQ(exitLines.size(), 3) << exitLines.join(QLatin1Char('\n')).toStdString();
    // The signed-out run reports the client as skipped here; this one had a client to stop.
    EXPECT_EQ(exitLines.at(0), QStringLiteral("exit: firestore quiesced in 0 ms"));
    EXPECT_EQ(exitLines.at(2), QStringLiteral("exit: database closed in 0 ms"));
    // The server notices the cancelled listens only as their streams end, so the count is waited
    // for and not read at once.
    EXPECT_TRUE(processEventsUntil([&firestore] { return firestore.openListens() == 0; }));
    EXPECT_THROW(awaitTask(products.consentStore->readOptIn(QStringLiteral("uid-bo"))), GrpcStatusError)
        << "the shared client takes no call after the exit";
    // The hook refers to the local engines, which are destroyed before the products, so it is
    // taken out while both still exist.
    products.activeSync->clearHooks();
}

// Two data directories act as two devices of one account: the first uploads its library, and the
// second sees a backup that is not its own and restores it.
TEST_F(StartupSequence, ASignInBacksTheLibraryUpAndASecondLibraryRestoresFromIt)
{
    FakeIdentityService identity(&clock);
    FakeStorageServer storage(&clock);
    // The storage server asks the identity service whose token a request carries, as that is where
    // the tokens are issued.
    storage.userOfToken = [&identity](const QString &token) { return identity.uidOfIdToken(token); };
    const QString refreshToken =
        identity.addAccount({QStringLiteral("uid-bo"), false, QStringLiteral("g-bo"), QStringLiteral("bo@example.test")});
    // A library of its own, signed in to Bo's account from an earlier run, with one song or none.
    const auto libraryAt = [&](const QString &name, bool withSong) {
        const QString path = QDir(dir.path()).filePath(name);
        DataDirectory library = dataDirectoryAt(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // answer a path.
        EXPECT_TRUE(RestSessionStore(QDir(path).filePath(QStringLiteral("auth/session.json"))).write(refreshToken, QStringLiteral("uid-bo")));
        std::unique_ptr<AppDatabase> database = AppDatabase::connect(library, clock);
        LocalIdentity local;
        SqliteRepositories repositories(*database, clock, local);
        // Marks the library as not new. Without it the start would purge the session written
        // above, and no sign-in would follow to set off the backup.
        awaitTask(repositories.settings().set(QStringLiteral("auth.fresh_container_session_purge_pending"), QStringLiteral("0")));
        if (withSong) {
            const Band band = awaitTask(repositories.bands().create(QStringLiteral("Garage"), QStringLiteral("LOCAL1"), QStringLiteral("bo")));
            awaitTask(repositories.songs().create({.bandId = band.id(),
                                                   .updatedBy = QStringLiteral("bo"),
                                                   .details = {.title = QStringLiteral("Lantern"),
                                                               .artist = QStringLiteral("The Wires"),
                                                               .chordproBody = QStringLiteral("[G]light")}}));
        }
        // The start opens the same file through a connection of its own, so this one is closed
        // first.
        awaitTask(database->close());
        return path;
    };
    // The services hold their data directory for the run.
    std::list<DataDirectory> runs;
    const auto start = [&](const QString &path) {
        // A list keeps its elements in place when another is added, so the first run's reference
        // stays valid after the second; a vector could move them.
        DataDirectory &run = runs.emplace_back(dataDirectoryAt(path));
        // Built by hand because inputs() always uses the fixture's directory. The preferences,
        // clock, window and displays are shared by both runs.
        StartupInputs runInputs{run, preferences, clock, window, displays, {}, authOver(identity, clock, FakeIdentityService::kApiKey)};
        runInputs.backupStorage = BackupStorageLocation{storage.base(), storage.bucket()};
        // Each library has a scratch folder of its own inside its directory, which is removed with
        // the temporary one.
        runInputs.backupScratchRoot = QDir(path).filePath(QStringLiteral("scratch"));
        return awaitTask(buildStageQuire(runInputs));
    };
    const QString account = QStringLiteral("users/uid-bo/snapshots/account");

    const QString first = libraryAt(QStringLiteral("first"), true);
    {
        StartupProducts products = start(first);
        ASSERT_NE(products.backup, nullptr);
        EXPECT_TRUE(processEventsUntil([&] { return storage.objects.contains(QStringLiteral("users/uid-bo/snapshots/index.json")); }))
            << "the sign-in backed the library up on its own";
        EXPECT_TRUE(processEventsUntil([&products] {
            return awaitTask(products.repositories->settings().get(QStringLiteral("cloud_guard.pending"))) == QStringLiteral("false");
        })) << "the guard heard the backup settle";
        awaitTask(products.database->close());
    }
    // SQLite database files begin with this text, so the stored object is a database and not a
    // wrapper around one.
    ASSERT_TRUE(storage.objects.value(account).bytes.startsWith("SQLite format 3"));

    const QString second = libraryAt(QStringLiteral("second"), false);
    StartupProducts products = start(second);
    ASSERT_NE(products.backup, nullptr);
    // The status and the restore below are asked for by uid, so the account has to be signed in
    // first.
    ASSERT_TRUE(processEventsUntil([&products] { return products.identity->uid() == QStringLiteral("uid-bo"); }));
    const CloudBackupStatus status = awaitTask(products.backup->service->status(QStringLiteral("uid-bo")));
    ASSERT_TRUE(status.replacedOnBackup()) << "the first library's backup is another device's";
    const LibraryRestoreResult restored = awaitTask(products.backup->service->restore(QStringLiteral("uid-bo"), kAccountSlot));
    EXPECT_TRUE(QFileInfo::exists(restored.safetyCopyPath));
    const std::vector<Band> bands = awaitTask(firstValue(products.repositories->bands().watchAll()));
    // The second library was made without a band or a song, so the one of each found here came
    // from the first library's backup.
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands.front().name(), QStringLiteral("Garage"));
    const std::vector<Song> songs = awaitTask(firstValue(products.repositories->songs().watchAll(bands.front().id())));
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs.front().title(), QStringLiteral("Lantern"));
    // The filtered log being as long as the whole one means that no request went outside the
    // account's own folder.
    EXPECT_TRUE(storage.requestLog().filter(QStringLiteral("users/uid-bo/")).size() == storage.requestLog().size());
    awaitTask(products.database->close());
}
