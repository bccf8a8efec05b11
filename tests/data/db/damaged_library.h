#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Clock;

// A closed library file in a data directory, with the per-song files beside it: one band,
// "Garage", of `songs` songs that each have a PDF chart and a picture (row and file), and one
// file of each kind that no row names, "orphan.pdf" and "orphan.jpg", left an hour ago by an
// earlier run. Answers the song ids.
QStringList createLibraryWithSongFiles(const QString &dataDirectory, const Clock &clock, int songs = 10);

// Adds songs to the library's band, each with a chart of a few kilobytes, so that the songs
// table spans many pages.
void addLargeSongs(const QString &path, int count);

// Writes a file as an earlier run left it: last written an hour ago.
void writeLeftover(const QString &path, const QByteArray &bytes);

// The names of the files in a folder of the data directory, sorted.
QStringList filesIn(const QString &dataDirectory, const QString &folder);

// The SHA-256 of a file's bytes.
QByteArray fileDigest(const QString &path);

// Damage done to a closed library file, as a failing disk, a cut copy or a careless tool
// leaves it.
namespace libraryDamage {
// The root page of the named table or index rewritten as an empty page: what it held is gone
// while the schema still names it. Meant for a table or index of one page.
void emptyBtree(const QString &path, const QString &name);
// The root page of the named table or index filled with bytes that make no page.
void garbleRootPage(const QString &path, const QString &name);
// A leaf page in the middle of the named table filled with bytes that make no page: its root and
// its first and last rows still read, the rows between do not. Meant for a table of many pages.
void garbleMiddleLeafPage(const QString &path, const QString &table);
// The file cut to half its length.
void truncateToHalf(const QString &path);
// The file's bytes replaced by as many random ones.
void replaceWithRandomBytes(const QString &path);
// The schema version a newer build would leave.
void setSchemaVersion(const QString &path, int version);
} // namespace libraryDamage
