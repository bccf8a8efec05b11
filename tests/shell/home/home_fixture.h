#pragma once

#include "data/db/app_database.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/sqlite/sqlite_band_repository.h"
#include "data/sqlite/sqlite_membership_repository.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "import/first_run_seeding.h"
#include "settings/band_state.h"
#include "support/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A library in memory on the virtual clock, with the settings table in memory so that reads and
// writes of chosen keys can fail.
class HomeFixture : public ::testing::Test {
protected:
    // Runs the event loop (the database answers from its worker) until the condition holds.
    static bool runUntil(const std::function<bool()> &condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition()) {
            if (waited.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    Band addBand(const QString &name, const QString &code = QStringLiteral("LOCAL1"))
    {
        return awaitTask(bands.create(name, code, QStringLiteral("local-user")));
    }

    // The live bands as the library lists them now.
    Task<std::vector<Band>> firstBands() { return firstValue(bands.watchAll()); }

    VirtualClock clock;
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    SqliteBandRepository bands{*database, clock};
    SqliteMembershipRepository memberships{*database, clock};
    FakeSettingsRepository settings;
    ActiveBandController activeBand;
    LocalIdentity identity;
};

// Seeds the tour band with a given number of songs, or fails.
class FakeFirstRunSeeding final : public FirstRunSeeding {
public:
    explicit FakeFirstRunSeeding(BandRepository &bands) : m_bands(bands) {}

    int songCount = 3;
    bool fail = false;
    QStringList creators;
    int backfills = 0;

    Task<FirstRunBands> seedFirstRunBands(QString creatorUid) override
    {
        creators << creatorUid;
        if (fail)
            throw StateError(QStringLiteral("tour assets missing"));
        co_await m_bands.create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), creatorUid);
        Band tour = co_await m_bands.create(QStringLiteral("StageQuire Tour"), QStringLiteral("LOCAL1"), creatorUid);
        co_return FirstRunBands{tour, songCount};
    }
    Task<int> backfillFirstRunTourArt() override
    {
        ++backfills;
        co_return 0;
    }

private:
    BandRepository &m_bands;
};
