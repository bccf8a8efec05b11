#pragma once

#include "data/db/app_database.h"

#include <QString>
#include <memory>

class Clock;

// A database over a file at a fixed path.
std::unique_ptr<AppDatabase> databaseAt(const QString &path, const Clock &clock);

// Creates a new library file at path through the real open sequence, then closes it.
void createNewLibrary(const QString &path, const Clock &clock);
