#pragma once

#include "data/db/data_directory.h"

#include <QString>

class Clock;

// The data directory at `path`, as STAGEQUIRE_DATA_DIR names it.
DataDirectory dataDirectoryAt(const QString &path);

// A library from earlier runs in the data directory at `path`: one band, the active one, with
// 10,000 songs of about 1 KB each.
void writeStartupLibrary(const QString &path, const Clock &clock);
