#pragma once

#include <QString>
#include <QtGlobal>

// A file written outside the library's own folders (a backup, an exported song) takes shape as a
// hidden partial file beside its target (common/atomic_file.h). Each such partial is noted in the
// data directory before it is made, and the note dropped once the partial has been renamed or
// removed, so that the next start removes exactly the partial files a killed job left behind and
// never a file of the user's. Plain and blocking.

// Notes the partial file; throws a StateError, before the partial exists, when it can't.
void notePartialFile(const QString &dataDirectory, const QString &partialPath);

// Drops the note of a partial file that has been renamed into place or removed; never fails.
void dropPartialFileNote(const QString &dataDirectory, const QString &partialPath);

// Removes the partial files noted before notedBeforeMs (UTC milliseconds) that are still there
// (with the journal SQLite may have left beside one), and their notes: a newer note may belong to
// a job still running. Answers how many files went. A note cut short, or naming a file that is no
// partial file, removes nothing. Never fails.
int removeNotedPartialFiles(const QString &dataDirectory, qint64 notedBeforeMs);
