#pragma once

#include "common/clock.h"
#include "db/app_database.h"

#include <QTemporaryDir>
#include <memory>

// A library file with 10,000 songs of about 3 KB of chart each in band "band"; the first
// `pending` of them (ids song-0 on) still to push.
struct SeededLibrary {
    static constexpr int kSongs = 10'000;

    explicit SeededLibrary(int pending = 100);
    ~SeededLibrary();

    SystemClock clock;
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;
};
