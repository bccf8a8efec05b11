/*
 * Damages one table or index of a library at a time and checks that opening it fails with a
 * message naming the damaged part. The same database object is asked twice, to show that the
 * failure lasts. File digests taken after the damage and after the close show that the failed open
 * wrote nothing.
 */
#include "damaged_library.h"
#include "data/db/sqlite_error.h"
#include "fakes/virtual_clock.h"
#include "library_files.h"
#include "support/event_loop.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The failure of a library's open, and of the statement after it.
std::pair<QString, QString> openFailures(AppDatabase &database)
{
    // A run that does not fail leaves its message empty, which the comparison with the expected
    // text then catches.
    std::pair<QString, QString> messages;
    try {
        awaitTask(database.run([](DbSession &) {}));
    } catch (const SqliteError &error) {
        messages.first = error.message();
    }
    try {
        awaitTask(database.run([](DbSession &) {}));
    } catch (const SqliteError &error) {
        messages.second = error.message();
    }
    return messages;
}

} // namespace

TEST(ReadableLibrary, ADamagedTableOrIndexFailsTheOpenForGoodAndLeavesTheFileAsItWas)
{
    struct Case {
        const char *damaged;
        const char *message;
    };
    // A table, the index SQLite makes itself for a primary key, and an index created by name.
    const Case cases[] = {
        {"songs", "The library's table songs cannot be read: database disk image is malformed"},
        {"sqlite_autoindex_songs_1", "The library's index sqlite_autoindex_songs_1 cannot be read: database disk image is malformed"},
        {"idx_notes_song", "The library's index idx_notes_song cannot be read: database disk image is malformed"},
    };
    VirtualClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.damaged);
        QTemporaryDir dir;
        createLibraryWithSongFiles(dir.path(), clock, 3);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("stagequire.sqlite"));
        libraryDamage::garbleRootPage(path, QString::fromLatin1(c.damaged));
        // Taken after the garbling, so the damage itself does not count as a change.
        const QByteArray before = fileDigest(path);

        auto database = databaseAt(path, clock);
        const auto [open, next] = openFailures(*database);
        EXPECT_EQ(open, QString::fromLatin1(c.message));
        EXPECT_EQ(next, open) << "the failed open stays with the connection";
        // Closed first, so the digest and the directory listing see what the database finally
        // leaves on disk.
        awaitTask(database->close());
        EXPECT_EQ(fileDigest(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("stagequire.sqlite")}) << "no journal left behind";
    }
}
