#include "damaged_library.h"
#include "app/build_run_services.h"
#include "data/db/data_directory.h"
#include "data/repository/repositories.h"
#include "data/repository/song_repository.h"
#include "fakes/fake_desktop_window.h"
#include "fakes/fake_display_info.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/memory_preference_store.h"
#include "fakes/virtual_clock.h"
#include "settings/config/cloud_endpoints.h"
#include "settings/config/env_config.h"
#include "shell/app_session.h"
#include "shell/startup/startup_failure_screen.h"
#include "signin/auth_startup.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

// The signed-out account service of a build without a cloud configuration.
AuthServices offlineAuth(Clock &clock, const QString &dataDirectory)
{
    EnvConfig config = EnvConfig::forEnv(Env::dev);
    config.apiKey = QString();
    return startAuthService(config, CloudEndpoints::development(config.apiBaseUrl), dataDirectory, {}, clock);
}

// The Songs tab as the real one reads the library: the band's songs, watched while it is shown,
// with no error callback of its own.
class SongsTab : public QWidget {
public:
    SongsTab(Repositories &repositories, const QString &bandId, bool &read) : m_songs(repositories.songs().watchAllSummaries(bandId))
    {
        m_songs->subscribe(this, [&read](const std::vector<SongSummary> &) { read = true; });
    }

private:
    WatchedPtr<std::vector<SongSummary>> m_songs;
};

// Starts the application over the data directory, signed out, with a Songs tab that reads the
// songs, until the songs were read or the failure screen shows; answers the failure screen's
// summary line, empty when none shows. The tab shell runs the start-up maintenance, which the
// tear-down waits for.
QString startUp(const QString &dataDirectory)
{
    // The run begins now, after the leftovers of earlier runs, so the sweep may take those.
    VirtualClock clock{QDateTime::currentMSecsSinceEpoch()};
    DataDirectory data([dataDirectory] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), dataDirectory}}; },
                       [] { return QString(); });
    MemoryPreferenceStore preferences;
    FakeDesktopWindow desktopWindow;
    FakeDisplayInfo displays;
    FakeUrlLauncher links;
    bool songsRead = false;
    AppScreens screens;
    screens.tabPage = [&songsRead](const AppScreenContext &app, const TabPageContext &tab) -> QWidget * {
        return tab.tabIndex == 0 ? new SongsTab(app.repositories, tab.bandId, songsRead) : nullptr;
    };
    QMainWindow window;
    const auto startServices = [&] {
        return buildRunServices(StartupInputs{data, preferences, clock, desktopWindow, displays, {},
                                              [&clock](const QString &directory) { return offlineAuth(clock, directory); }});
    };
    auto *session = new AppSession(&window, AppSession::Platform{clock, data, preferences, desktopWindow, displays, links, startServices},
                                   std::move(screens));
    window.resize(1000, 700);
    window.show();
    awaitTask(session->run());
    const auto failureScreen = [&window] { return window.findChild<StartupFailureScreen *>(); };
    EXPECT_TRUE(processEventsUntil([&] { return songsRead || failureScreen() != nullptr; }));
    processPendingEvents();
    QString summary;
    if (auto *screen = failureScreen()) {
        EXPECT_NE(screen->findChild<QPushButton *>(QStringLiteral("copyDetails")), nullptr);
        summary = screen->findChild<QLabel *>(QStringLiteral("summary"))->text();
    }
    awaitTask(session->tearDown());
    return summary;
}

// The files named by the ids, sorted.
QStringList filesOf(QStringList ids, const QString &extension)
{
    for (QString &id : ids)
        id += QLatin1Char('.') + extension;
    ids.sort();
    return ids;
}

} // namespace

// Each damaged library either shows the start-up failure screen, or opens with every song's files
// still there. One that fails its open stays byte for byte as it was; damage that shows only when
// the songs are read brings the failure screen up then, never an empty Songs tab.
TEST(DamagedLibrary, ShowsTheFailureScreenWithTheFileUntouchedOrOpensWithNothingDeleted)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> damage;
        const char *failure; // the failure screen's summary; none: the library opens
    };
    const Case cases[] = {
        {"a truncated file", libraryDamage::truncateToHalf,
         "Failed during Database open/migration: The library's schema cannot be read: database disk image is malformed"},
        {"random bytes", libraryDamage::replaceWithRandomBytes,
         "Failed during Database open/migration: The library's schema cannot be read: file is not a database"},
        {"a damaged page of the songs table",
         [](const QString &path) { libraryDamage::garbleRootPage(path, QStringLiteral("songs")); },
         "Failed during Database open/migration: The library's table songs cannot be read: database disk image is malformed"},
        // Found only when the Songs tab reads the songs: never shown as an empty library.
        {"a damaged page in the middle of a large songs table",
         [](const QString &path) {
             addLargeSongs(path, 200);
             libraryDamage::garbleMiddleLeafPage(path, QStringLiteral("songs"));
         },
         "Failed during startup: database disk image is malformed"},
        {"an emptied index of pdf_charts",
         [](const QString &path) { libraryDamage::emptyBtree(path, QStringLiteral("sqlite_autoindex_pdf_charts_1")); }, nullptr},
        {"a newer schema", [](const QString &path) { libraryDamage::setSchemaVersion(path, 18); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        VirtualClock clock;
        const QStringList songIds = createLibraryWithSongFiles(dir.path(), clock, 10);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("stagequire.sqlite"));
        c.damage(path);
        const QByteArray before = fileDigest(path);

        const QString failure = startUp(dir.path());

        EXPECT_EQ(failure, c.failure != nullptr ? QString::fromLatin1(c.failure) : QString());
        if (c.failure != nullptr && failure.startsWith(QStringLiteral("Failed during Database open/migration"))) {
            EXPECT_EQ(fileDigest(path), before) << "the file stays as it was";
        }
        for (const auto &[folder, extension] : {std::pair{"pdf_charts", "pdf"}, std::pair{"song_art", "jpg"}}) {
            const QStringList files = filesIn(dir.path(), QString::fromLatin1(folder));
            for (const QString &file : filesOf(songIds, QString::fromLatin1(extension)))
                EXPECT_TRUE(files.contains(file)) << folder << " lost " << file.toStdString();
        }
    }
}

namespace {

// Permissions do not bind root: a root run gives root up, on every thread, while it lives.
class PermissionsBinding {
public:
    static constexpr uid_t kNobody = 65534;

    PermissionsBinding() : m_droppedRoot(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
    ~PermissionsBinding()
    {
        if (m_droppedRoot) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    PermissionsBinding(const PermissionsBinding &) = delete;
    PermissionsBinding &operator=(const PermissionsBinding &) = delete;

    bool binds() const { return ::geteuid() != 0; }

private:
    bool m_droppedRoot;
};

constexpr QFileDevice::Permissions kReadOnlyFile = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kReadOnlyFolder = kReadOnlyFile | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// The folder and everything in it made read-only, or writable by its owner again.
void setReadOnly(const QString &folder, bool readOnly)
{
    const QFileDevice::Permissions folderRights = readOnly ? kReadOnlyFolder : kReadOnlyFolder | QFileDevice::WriteOwner;
    const QFileDevice::Permissions fileRights = readOnly ? kReadOnlyFile : kReadOnlyFile | QFileDevice::WriteOwner;
    QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            setReadOnly(entry.absoluteFilePath(), readOnly);
        else
            EXPECT_TRUE(QFile::setPermissions(entry.absoluteFilePath(), fileRights));
    }
    EXPECT_TRUE(QFile::setPermissions(folder, folderRights));
}

} // namespace

// A library on a read-only medium, or a folder whose rights were taken away.
TEST(DamagedLibrary, AReadOnlyDataFolderShowsTheFailureScreenWithNothingChanged)
{
    QTemporaryDir dir;
    VirtualClock clock;
    const QStringList songIds = createLibraryWithSongFiles(dir.path(), clock, 10);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("stagequire.sqlite"));
    const QByteArray before = fileDigest(path);
    setReadOnly(dir.path(), true);
    std::optional<QString> failure;
    {
        PermissionsBinding binding;
        if (binding.binds())
            failure = startUp(dir.path());
    }
    setReadOnly(dir.path(), false);
    if (!failure)
        GTEST_SKIP() << "running as root without the right to give root up";

    EXPECT_EQ(*failure, "Failed during Database open/migration: attempt to write a readonly database");
    EXPECT_EQ(fileDigest(path), before);
    const QStringList ids = QStringList(songIds) << QStringLiteral("orphan");
    EXPECT_EQ(filesIn(dir.path(), QStringLiteral("pdf_charts")), filesOf(ids, QStringLiteral("pdf")));
    EXPECT_EQ(filesIn(dir.path(), QStringLiteral("song_art")), filesOf(ids, QStringLiteral("jpg")));
}
