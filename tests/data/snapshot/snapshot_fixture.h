#pragma once

#include "data/db/app_database.h"
#include "data/snapshot/library_snapshot_service.h"
#include "fakes/virtual_clock.h"
#include "library_files.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// A library file in a temporary data directory with a snapshot service over it, a small
// seeded library (two bands' worth of rows, a PDF chart and art with their files) and
// helpers that read the library and snapshot files back.
struct SnapshotFixture : ::testing::Test {
    QTemporaryDir temp;
    QString dataDir = QDir(temp.path()).filePath(QStringLiteral("data"));
    QString libraryPath = QDir(dataDir).filePath(QStringLiteral("stagequire.sqlite"));
    VirtualClock clock{1'772'700'000'000};
    std::unique_ptr<AppDatabase> database;
    SnapshotStageProbe probe; // set by tests that fail a stage
    std::unique_ptr<LibrarySnapshotService> service;

    SnapshotFixture();
    ~SnapshotFixture() override;

    QString path(const QString &name) const { return QDir(temp.path()).filePath(name); }
    QString pdfFile(const QString &songId) const;
    QString artFile(const QString &songId) const;

    void exec(const QString &sql, const SqlArgs &args = {});
    qint64 count(const QString &sql, const SqlArgs &args = {});
    void seed();

    // Every row of the ten tables, ordered, as text.
    std::map<QString, QStringList> dump();
    // Every file under the data directory but the library, with its bytes.
    std::map<QString, QByteArray> files();
    QString integrity();

    // Statements run on a snapshot file directly.
    static void editFile(const QString &file, const QString &sql);
    static QStringList tablesOf(const QString &file);
    static qint64 countIn(const QString &file, const QString &sql);
};
