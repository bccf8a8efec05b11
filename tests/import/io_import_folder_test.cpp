/*
 * Exercises the folder import on a real temporary directory, since links, pipes and swapped files
 * need a true file system. The tests fill a "charts" folder, list it and compare the sorted entry
 * names. A sibling folder holds files that the listing must not reach. The last test keeps an
 * entry from a listing and replaces the file beneath it before reading again.
 */
#include "import/io_import_folder.h"

#include "common/errors.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The temporary directory is declared first because the two paths are derived from it during
// construction.
class IoFolder : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QString folder = temp.filePath(QStringLiteral("charts"));
    QString outside = temp.filePath(QStringLiteral("elsewhere"));

    void SetUp() override
    {
        QDir().mkpath(folder);
        QDir().mkpath(outside);
    }

    QString in(const QString &name) const { return QDir(folder).filePath(name); }

    // The ASSERT macros need a function returning void, and a failure leaves this helper but not
    // the test that called it.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Creates the link at the second path. The target need not exist, and a relative one is
    // resolved from the folder holding the link.
    static void link(const QString &target, const QString &path) { ASSERT_TRUE(QFile::link(target, path)); }

    ImportFolderListing list(const QString &path) { return awaitTask(IoImportFolder(path).list()); }

    // Sorting makes the comparison independent of the order in which the folder is listed.
    static QStringList names(const ImportFolderListing &listing)
    {
        QStringList names;
        for (const auto &entry : listing.entries)
            names.append(entry->name());
        names.sort();
        return names;
    }
};

} // namespace

TEST_F(IoFolder, ListsRegularFilesOfTheFolderItselfAndCountsEveryEntry)
{
    EXPECT_FALSE(list(folder).folderHadEntries);

    QDir().mkpath(in(QStringLiteral("sub")));
    write(in(QStringLiteral("sub/deep.cho")), "deep");
    // The subfolder alone sets the flag, yet neither it nor the file inside it becomes an entry.
    // This lets a caller tell an empty folder from one with nothing to import.
    const ImportFolderListing onlySubfolder = list(folder);
    EXPECT_TRUE(onlySubfolder.folderHadEntries);
    EXPECT_TRUE(onlySubfolder.entries.empty());

    write(in(QStringLiteral("a.cho")), "a");
    write(in(QStringLiteral(".hidden.txt")), "h");
    EXPECT_EQ(names(list(folder)), (QStringList{QStringLiteral(".hidden.txt"), QStringLiteral("a.cho")}));
}

TEST_F(IoFolder, LinksCountOnceAsTheirTargetInsideTheFolderAndNeverLeadOut)
{
    write(in(QStringLiteral("real.cho")), "chart");
    write(QDir(outside).filePath(QStringLiteral("secret.txt")), "not yours");
    // The absolute and the relative link both lead to real.cho, so three names must give one
    // entry, under the target's name.
    link(in(QStringLiteral("real.cho")), in(QStringLiteral("alias.cho")));
    link(QStringLiteral("real.cho"), in(QStringLiteral("relative.cho")));
    link(QDir(outside).filePath(QStringLiteral("secret.txt")), in(QStringLiteral("escape.txt")));
    link(QStringLiteral("../elsewhere/secret.txt"), in(QStringLiteral("relative-escape.txt")));
    // None of these can end at a regular file: one target does not exist, two links point at each
    // other, and one leads to a folder despite its chart extension.
    link(in(QStringLiteral("missing.cho")), in(QStringLiteral("dangling.cho")));
    link(in(QStringLiteral("loop-b.cho")), in(QStringLiteral("loop-a.cho")));
    link(in(QStringLiteral("loop-a.cho")), in(QStringLiteral("loop-b.cho")));
    link(in(QStringLiteral("sub")), in(QStringLiteral("folder-link.cho")));
    QDir().mkpath(in(QStringLiteral("sub")));
    // The extension would suit a text file, but a pipe is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(in(QStringLiteral("pipe.txt"))).constData(), 0600), 0);

    const ImportFolderListing listing = list(folder);
    EXPECT_TRUE(listing.folderHadEntries);
    EXPECT_EQ(names(listing), QStringList{QStringLiteral("real.cho")});
}

TEST_F(IoFolder, AFolderReachedThroughALinkListsItsFiles)
{
    write(in(QStringLiteral("a.cho")), "a");
    // A link is accepted as the chosen folder itself, unlike links inside it that lead elsewhere.
    const QString viaLink = temp.filePath(QStringLiteral("shortcut"));
    link(folder, viaLink);
    EXPECT_EQ(names(list(viaLink)), QStringList{QStringLiteral("a.cho")});
}

TEST_F(IoFolder, AFolderThatCannotBeListedFails)
{
    // A path that does not exist and a path to a regular file fail with the same error type.
    EXPECT_THROW(list(temp.filePath(QStringLiteral("gone"))), StateError);
    write(in(QStringLiteral("file.txt")), "x");
    EXPECT_THROW(list(in(QStringLiteral("file.txt"))), StateError);
}

TEST_F(IoFolder, ReadsAreCappedAndRefuseWhatIsNoLongerARegularFile)
{
    write(in(QStringLiteral("chart.cho")), QByteArray(100, 'x'));
    const ImportFolderListing listing = list(folder);
    ASSERT_EQ(listing.entries.size(), 1u);
    // This entry is kept through the swaps below, so its later reads meet whatever then lies at
    // the path.
    const ImportFolderEntryPtr entry = listing.entries.front();
    // The cap is inclusive: 100 bytes pass a cap of 100 and are refused at 99.
    EXPECT_EQ(awaitTask(entry->readBytes(100)), QByteArray(100, 'x'));
    try {
        awaitTask(entry->readBytes(99));
        ADD_FAILURE() << "a file over the cap was read";
    } catch (const ImportFileTooLarge &tooLarge) {
        EXPECT_EQ(tooLarge.userMessage(), QStringLiteral("\"chart.cho\" is too large to import."));
    }

    // Swapped for a pipe with no writer after the listing: refused at once, not waited on.
    QFile::remove(in(QStringLiteral("chart.cho")));
    // Opening a pipe for reading normally blocks until a writer appears, which is why the time is
    // measured.
    ASSERT_EQ(::mkfifo(QFile::encodeName(in(QStringLiteral("chart.cho"))).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(awaitTask(entry->readBytes(100)), StateError);
    EXPECT_LT(timer.elapsed(), 5000);

    // Swapped for a link: not followed.
    QFile::remove(in(QStringLiteral("chart.cho")));
    // Five bytes are far below the cap, so the size cannot be the reason for the refusal.
    write(QDir(outside).filePath(QStringLiteral("other.cho")), "other");
    link(QDir(outside).filePath(QStringLiteral("other.cho")), in(QStringLiteral("chart.cho")));
    EXPECT_THROW(awaitTask(entry->readBytes(100)), StateError);
}
