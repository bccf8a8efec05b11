/*
 * Builds library files on disk for tests and then breaks them in chosen ways. A library is filled
 * through the real repositories and stores and closed; the damage functions then take the path of
 * that closed file. For damage to one table or index, SQLite is first asked where its root page
 * lies, that connection ends, and plain file writes change the bytes behind its back. Failures
 * surface as gtest assertions, and a failed ASSERT leaves just the helper it stands in, so the
 * calling test runs on.
 */
#include "damaged_library.h"

#include "data/art/song_art_store.h"
#include "data/db/sqlite_connection.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/song_repository.h"
#include "data/sqlite_repositories.h"
#include "library_files.h"
#include "support/event_loop.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QString databaseIn(const QString &dataDirectory)
{
    return QDir(dataDirectory).filePath(QStringLiteral("stagequire.sqlite"));
}

// Creates missing parent folders first, since QFile does not, and replaces a file that is already
// there.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Answers the first column of the last row, or 0 when the query yields no row.
qint64 integerOf(SqliteConnection &connection, const QString &sql, const SqlArgs &args = {})
{
    qint64 value = 0;
    connection.run(sql, args, [&](const SqlRow &row) { value = row.integer(0); });
    return value;
}

// Where the root page of the named table or index starts in the file, and its size.
std::pair<qint64, qint64> rootPageOf(const QString &path, const QString &name)
{
    SqliteConnection connection(path);
    const qint64 pageSize = integerOf(connection, QStringLiteral("PRAGMA page_size"));
    const qint64 root = integerOf(connection, QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = ?"), {name});
    // Page 1 holds the schema table itself, so a named table or index has a higher root; an
    // unknown name comes back as 0 and fails here.
    EXPECT_GT(root, 1) << name.toStdString();
    // SQLite numbers pages from 1: with pages of 4096 bytes, root page 5 starts at byte 16384.
    return {(root - 1) * pageSize, pageSize};
}

void overwrite(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    // WriteOnly alone would truncate the file; ReadWrite keeps the bytes around the patch.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

void writeLeftover(const QString &path, const QByteArray &bytes)
{
    writeFile(path, bytes);
    // The time is set through a second handle once the first has flushed and closed, as a later
    // write would move it back to now.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

QStringList createLibraryWithSongFiles(const QString &dataDirectory, const Clock &clock, int songs)
{
    auto database = databaseAt(databaseIn(dataDirectory), clock);
    LocalIdentity identity;
    SqliteRepositories repositories(*database, clock, identity);
    const auto root = [dataDirectory]() -> Task<QString> { co_return dataDirectory; };
    PdfChartStore pdfCharts(repositories.pdfCharts(), root);
    SongArtStore songArt(repositories.songArt(), root);
    const Band band = awaitTask(repositories.bands().create(QStringLiteral("Garage"), QStringLiteral("LOCAL1"), QStringLiteral("local-user")));
    QStringList ids;
    for (int i = 0; i < songs; ++i) {
        const Song song = awaitTask(repositories.songs().create(
            NewSong{.bandId = band.id(),
                    .updatedBy = QStringLiteral("local-user"),
                    .details = {.title = QStringLiteral("Song %1").arg(i), .artist = QStringLiteral("Artist")}}));
        // The number makes the bytes differ from song to song, as "%PDF-1.4 chart 0" and "%PDF-1.4
        // chart 1".
        awaitTask(pdfCharts.attach(song.id(), QByteArray("%PDF-1.4 chart ") + QByteArray::number(i), QStringLiteral("chart.pdf")));
        awaitTask(songArt.attach(song.id(), QByteArray("picture ") + QByteArray::number(i), QStringLiteral("cover.jpg"), true));
        ids << song.id();
    }
    // The database is closed before the orphans are written straight to the folders, past the
    // stores, so no row names them.
    awaitTask(database->close());
    writeLeftover(QDir(dataDirectory).filePath(QStringLiteral("pdf_charts/orphan.pdf")), "%PDF-1.4 orphan");
    writeLeftover(QDir(dataDirectory).filePath(QStringLiteral("song_art/orphan.jpg")), "orphan picture");
    return ids;
}

void addLargeSongs(const QString &path, int count)
{
    SqliteConnection connection(path);
    QString band;
    connection.run(QStringLiteral("SELECT id FROM bands LIMIT 1"), {}, [&](const SqlRow &row) { band = row.text(0); });
    // 18 characters repeated 150 times make 2700 bytes a song.
    const QString chart = QStringLiteral("[C]La la la [G]la\n").repeated(150);
    // One transaction around the loop spares a commit, with its disk sync, for each song.
    connection.runScript(QStringLiteral("BEGIN"));
    // Ids are padded to five digits, as large-00007, so their text order follows the order of
    // insertion up to 99999.
    for (int i = 0; i < count; ++i)
        connection.run(QStringLiteral("INSERT INTO songs (id, band_id, title, artist, chordpro_body, updated_at, updated_by) "
                                      "VALUES (?, ?, ?, 'Artist', ?, 1, 'local-user')"),
                       {QStringLiteral("large-%1").arg(i, 5, 10, QLatin1Char('0')), band, QStringLiteral("Large %1").arg(i), chart}, {});
    connection.runScript(QStringLiteral("COMMIT"));
}

QStringList filesIn(const QString &dataDirectory, const QString &folder)
{
    // Hidden files are listed too, so a leftover whose name starts with a dot also shows.
    return QDir(QDir(dataDirectory).filePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

namespace libraryDamage {

void emptyBtree(const QString &path, const QString &name)
{
    const auto [offset, pageSize] = rootPageOf(path, name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(offset));
    // The first byte of a page tells its b-tree type. This holds from page 2 on; on page 1 the
    // file header comes first.
    const char type = file.read(1).at(0);
    file.close();
    // A leaf of its kind (index 0x0A, table 0x0D) without cells, its content area empty.
    const bool index = type == 0x02 || type == 0x0A;
    // Zeros in the other bytes of the leaf header mean no free block, no cells and no fragments.
    // Bytes 5 and 6 hold where the cell content starts, high byte first: 4096 gives 0x10 0x00, and
    // 65536 gives 0x00 0x00, which SQLite reads as 65536.
    QByteArray header(8, '\0');
    header[0] = char(index ? 0x0A : 0x0D);
    header[5] = char((pageSize >> 8) & 0xFF);
    header[6] = char(pageSize & 0xFF);
    overwrite(path, offset, header);
}

void garbleRootPage(const QString &path, const QString &name)
{
    const auto [offset, pageSize] = rootPageOf(path, name);
    // 0x55 is none of the b-tree page types, so the page fails to parse from its first byte.
    overwrite(path, offset, QByteArray(int(pageSize), char(0x55)));
}

void garbleMiddleLeafPage(const QString &path, const QString &table)
{
    const auto [rootOffset, pageSize] = rootPageOf(path, table);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Down the middle child of each interior page (0x05) to a leaf (0x0D).
    qint64 offset = rootOffset;
    for (;;) {
        ASSERT_TRUE(file.seek(offset));
        const QByteArray page = file.read(pageSize);
        // The cast through quint8 keeps bytes from 0x80 up from turning negative before they are
        // shifted together.
        const auto byte = [&page](int at) { return quint32(quint8(page.at(at))); };
        if (page.at(0) == 0x0D)
            break;
        ASSERT_EQ(page.at(0), 0x05) << "not a table b-tree page";
        const int cells = int(byte(3) << 8 | byte(4));
        // With two cells or more a page has at least three children, counting the rightmost one in
        // its header, so the middle one is neither the first nor the last.
        ASSERT_GT(cells, 1) << "the table has too few pages";
        // An interior page has a 12-byte header and then 2-byte cell pointers: for 9 cells the
        // middle is cell 4, whose pointer lies at byte 20.
        const int cellPointer = 12 + 2 * (cells / 2);
        const int cell = int(byte(cellPointer) << 8 | byte(cellPointer + 1));
        // A cell of an interior table page starts with the page number of its left child, four
        // bytes with the high byte first.
        const quint32 child = byte(cell) << 24 | byte(cell + 1) << 16 | byte(cell + 2) << 8 | byte(cell + 3);
        offset = qint64(child - 1) * pageSize;
    }
    file.close();
    overwrite(path, offset, QByteArray(int(pageSize), char(0x55)));
}

void truncateToHalf(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() / 2));
}

void replaceWithRandomBytes(const QString &path)
{
    QFile file(path);
    QByteArray bytes(int(file.size()), '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(58);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / int(sizeof(quint32)));
    overwrite(path, 0, bytes);
}

void setSchemaVersion(const QString &path, int version)
{
    SqliteConnection connection(path);
    connection.runScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

} // namespace libraryDamage
