#pragma once

#include "common/atomic_file.h"

#include <QString>

// File steps of writing a snapshot safely; plain and blocking. Its partial name and the final
// rename are those of every file written whole (common/atomic_file.h).

// Throws a StateError when the path is the library file or one of its journals.
void refuseLibraryFile(const QString &path, const QString &libraryPath, const QString &message);

// Removes a partial file and the journal SQLite may have left beside it.
void discardPartial(const QString &partial);
