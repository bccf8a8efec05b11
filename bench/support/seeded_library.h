#pragma once

#include "common/clock.h"
#include "data/db/app_database.h"

#include <QTemporaryDir>
#include <memory>

// A library file with 10,000 songs (or `songs`) of about 3 KB of chart each in band "band"; the
// first `pending` of them (ids song-0 on) still to push.
struct SeededLibrary {
    static constexpr int kSongs = 10'000;

    // The library's units run as `runner` runs them, or on its own worker.
    explicit SeededLibrary(int pending = 100, AppDatabase::UnitRunner runner = {}, int songs = kSongs);
    ~SeededLibrary();

    // Adds `count` more such songs to the band, ids idPrefix + "0" on, none to push.
    void addSongs(const QString &bandId, int count, const QString &idPrefix);

    QString path() const { return dir.filePath(QStringLiteral("bench.sqlite")); }

    SystemClock clock;
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;
};
