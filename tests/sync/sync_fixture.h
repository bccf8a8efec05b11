#pragma once

#include "common/log.h"
#include "data/repository/song_repository.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"
#include "sync/sync_engine.h"
#include "sync_device.h"

#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <memory>
#include <source_location>
#include <vector>

// Devices of band "b1" over one in-memory cloud on virtual time. Nothing sleeps: time moves only
// when a test advances it, and every device's database work is waited for between moves.
struct SyncFixture : ::testing::Test {
    static constexpr const char *kBand = "b1";

    VirtualClock clock{1'700'000'000'000};
    MemoryRemoteWorld world{clock};
    std::vector<std::unique_ptr<SyncDevice>> devices;
    QStringList logged;
    // How long until() waits for a server that answers in real time.
    int untilCapMs = 30'000;
    ScopedLogSink sink{[this](LogChannel, const QString &line) {
        logged << line;
        if (qEnvironmentVariableIsSet("SYNC_TEST_LOG"))
            fprintf(stderr, "%lld %s\n", clock.nowUtcMillis() - 1'700'000'000'000, qPrintable(line));
    }};

    SyncFixture()
    {
        if (qEnvironmentVariableIsSet("SYNC_TEST_LOG"))
            world.setTrace([this](const QString &line) { fprintf(stderr, "%lld %s\n", clock.nowUtcMillis() - 1'700'000'000'000, qPrintable(line)); });
    }

    // Stopped engines let go of their listens a network hop later, a hung write ends when the faults
    // clear and a push begun before the stop ends within its time limit: that time passes before the
    // world and its clock go, or their coroutines would wait on them for good, holding the whole world.
    ~SyncFixture() override
    {
        for (const auto &device : devices) {
            device->dropEngines();
            device->network().clearFaults();
            device->network().setOnline(true);
        }
        advance(SyncEngine::kPushLegTimeout, std::chrono::seconds(10));
    }

    SyncDevice &addDevice(const QString &name, const QString &uid)
    {
        devices.push_back(std::make_unique<SyncDevice>(clock, world, name, uid, kBand));
        return *devices.back();
    }

    // Lets everything due now run to its end.
    void settle(int rounds = 30)
    {
        for (int i = 0; i < rounds; ++i) {
            clock.advance(std::chrono::milliseconds(0));
            for (const auto &device : devices)
                device->drain();
        }
    }

    // Moves time on in steps, settling after each.
    void advance(std::chrono::milliseconds by, std::chrono::milliseconds step = std::chrono::seconds(1))
    {
        while (by.count() > 0) {
            const auto next = std::min(by, step);
            clock.advance(next);
            by -= next;
            settle();
        }
    }

    // Moves virtual time on while a server on the loopback interface answers in real time, until
    // the condition holds or untilCapMs pass in real time. Whether it holds.
    bool until(const std::function<bool()> &condition, const std::source_location &where = std::source_location::current())
    {
        return processEventsUntil(
            [&] {
                clock.advance(std::chrono::milliseconds(250));
                settle(2);
                return condition();
            },
            untilCapMs, where);
    }

    Song createSong(SyncDevice &device, const QString &title, const QString &chart = QStringLiteral("[C]la"))
    {
        return awaitTask(device.repositories().songs().create(
            {.bandId = kBand, .updatedBy = device.uid(), .details = {.title = title, .artist = "Artist", .chordproBody = chart}}));
    }

    Song updateSong(SyncDevice &device, const Song &song, SongChanges changes)
    {
        return awaitTask(device.repositories().songs().update(song.copyWith(changes)));
    }

    qint64 pendingSongs(SyncDevice &device)
    {
        auto &sync = device.repositories().songSync();
        return qint64(awaitTask(sync.dirtyRows(kBand)).rows.size());
    }

    std::optional<Json> cloudSong(const QString &id) { return world.document(kBand, "songs", id); }

    std::vector<Song> liveSongs(SyncDevice &device) { return awaitTask(firstValue(device.repositories().songs().watchAll(kBand))); }

    bool loggedLine(const QString &start) const
    {
        return std::any_of(logged.begin(), logged.end(), [&](const QString &line) { return line.startsWith(start); });
    }
};
