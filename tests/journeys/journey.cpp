/*
 * Shared steps for the journeys: getting past the welcome and the tour, waiting for a page or a
 * named widget, and looking at what the app stored. The waiting helpers return an AssertionResult
 * that says what the window shows instead, so a test can wrap them in ASSERT or EXPECT.
 * openLibraryWithoutTour builds on closeWelcome and expects an app that is still on the welcome.
 */
#include "journeys/journey.h"

#include "data/db/data_directory.h"

#include <QDir>
#include <QFile>
#include <iostream>
#include <sqlite3.h>

void Journey::TearDown()
{
    // A passed test needs no report, and an app that has already exited has no window left to
    // describe or grab.
    if (!HasFailure() || !app.isRunning())
        return;
    const QWidget *focus = app.focused();
    std::cerr << "The window shows " << app.topRoute().toStdString() << ", the focus is on "
              << (focus != nullptr ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString() : "nothing")
              << "\n";
    // A parameterized test's name holds a slash, as in "TheTour.../WithEnterIn800x600", which
    // would be read as a folder in the picture's file name.
    app.grab(QStringLiteral("failed-") + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).replace(QLatin1Char('/'), QLatin1Char('-')));
}

void Journey::closeWelcome()
{
    ASSERT_TRUE(shows(QStringLiteral("welcomeTourButton")));
    app.click(app.shown(QStringLiteral("welcomeTourButton")));
    ASSERT_TRUE(shows(QStringLiteral("songsGrid")));
}

void Journey::openLibraryWithoutTour()
{
    closeWelcome();
    ASSERT_TRUE(shows(QStringLiteral("coachMarkCard")));
    app.press(Qt::Key_Escape);
    ASSERT_TRUE(app.waitFor([&] { return app.shown(QStringLiteral("coachMarkCard")) == nullptr; }));
    // The keys go on where the tour pointed: the song list.
    ASSERT_TRUE(app.waitFor([&] {
        // Both are looked up again on every try, since the page may still be changing. The keys
        // may sit on a child of the grid, so that counts too.
        const QWidget *grid = app.shown(QStringLiteral("songsGrid"));
        const QWidget *focus = app.focused();
        return grid != nullptr && focus != nullptr && (focus == grid || grid->isAncestorOf(focus));
    })) << "the song list does not have the keys after the tour";
}

::testing::AssertionResult Journey::reaches(const QString &route, const std::source_location &where)
{
    if (app.waitFor([&] { return app.topRoute() == route; }, std::chrono::minutes(1), where))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window shows " << app.topRoute().toStdString() << ", not " << route.toStdString();
}

::testing::AssertionResult Journey::shows(const QString &name, const std::source_location &where)
{
    if (app.waitFor([&] { return app.shown(name) != nullptr; }, std::chrono::minutes(1), where))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nothing named " << name.toStdString() << " is shown over " << app.topRoute().toStdString();
}

// Reads the settings table straight from the library file, opened read-only so that the check
// changes nothing. A file that won't open, a failed query and a missing key all give nullopt.
std::optional<QString> Journey::storedSetting(const QString &key) const
{
    const QByteArray path = QDir(app.dataFolder()).filePath(QString::fromLatin1(libraryFileName)).toUtf8();
    sqlite3 *database = nullptr;
    std::optional<QString> value;
    if (sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(database, "SELECT value FROM settings WHERE key = ?", -1, &statement, nullptr) == SQLITE_OK) {
            const QByteArray bound = key.toUtf8();
            sqlite3_bind_text(statement, 1, bound.constData(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        // Runs after a failed prepare too, when the statement is null and this does nothing.
        sqlite3_finalize(statement);
    }
    // SQLite usually hands out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(database);
    return value;
}

QString Journey::recordingFile(const QString &fileName)
{
    // The folder is made on first use and kept by the fixture, so the files last beyond this call
    // and later recordings share it.
    if (!m_recordings)
        m_recordings = std::make_unique<QTemporaryDir>();
    const QString path = QDir(m_recordings->path()).filePath(fileName);
    QFile file(path);
    // The file is 1024 zero bytes: it has a name and a size but no real sound. On failure the test
    // is marked failed and the empty path lets the caller stop.
    if (!m_recordings->isValid() || !file.open(QIODevice::WriteOnly) || file.write(QByteArray(1024, '\0')) != 1024) {
        ADD_FAILURE() << "could not write the recording " << path.toStdString();
        return QString();
    }
    return path;
}
