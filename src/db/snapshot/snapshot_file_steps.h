#pragma once

#include <QString>

// File steps of writing a snapshot safely; plain and blocking.

// Throws a StateError when the path is the library file or one of its journals.
void refuseLibraryFile(const QString &path, const QString &libraryPath, const QString &message);

// A fresh name beside the target for the snapshot while it is written.
QString partialPathFor(const QString &target);

// Flushes the finished file to disk and renames it over the target in one step.
void replaceWithFinished(const QString &finished, const QString &target);

// Removes a partial file and the journal SQLite may have left beside it.
void discardPartial(const QString &partial);
