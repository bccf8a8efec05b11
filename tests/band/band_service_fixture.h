#pragma once

#include "band/band_library.h"
#include "band/band_manager.h"
#include "band/join_api_client.h"
#include "common/log.h"
#include "data/repository/settings_repository.h"
#include "fakes/fake_auth_service.h"
#include "fakes/fake_join_service.h"
#include "settings/band_state.h"

#include <QNetworkAccessManager>

// One device: its library, account, join client and band manager, over a join service that may
// be shared with other devices. It records the sync hooks the manager calls and the log lines.
struct BandDevice : BandLibrary {
    FakeAuthService auth;
    QNetworkAccessManager network;
    JoinApiClient joinApi;
    UnsyncedBandsController unsynced;
    ActiveBandController activeBand;
    ActiveSyncController activeSync;
    BandManager manager;
    QStringList stopped;
    QStringList resumed;

    explicit BandDevice(FakeJoinService &service)
        : joinApi(network, clock, service.base(), QStringLiteral("1.0.0")),
          manager(BandManagerServices{auth, repositories, joinApi, unsynced, activeBand, activeSync, identity, clock, shipped})
    {
        activeSync.setHooks([this](const QString &id) { stopped << id; }, [this](const QString &id) { resumed << id; },
                            [] { return noWork(); });
    }

    static Task<> noWork() { co_return; }

    // Signs the account in and mirrors it into the identity, as start-up's mirror does.
    void signIn(const QString &uid, bool anonymous = false, const QString &provider = QString())
    {
        auth.setUser(FakeAuthService::user(uid, anonymous, provider));
        identity.setIsAnonymous(anonymous);
        identity.setUid(uid);
    }

    std::optional<QString> storedActiveBand() { return awaitTask(repositories.settings().get("activeBandId")); }
    std::vector<Band> bands() { return first(repositories.bands().watchAll()); }
    std::optional<Band> bandById(const QString &id) { return awaitTask(repositories.bands().getById(id)); }
    std::optional<Membership> ownRow(const QString &bandId, const QString &uid)
    {
        for (const Membership &row : first(repositories.memberships().watchAll(bandId)))
            if (row.userId() == uid)
                return row;
        return std::nullopt;
    }
};

// Log lines while the test runs.
struct LogLines {
    QStringList lines;
    ScopedLogSink sink{[this](LogChannel, const QString &line) { lines << line; }};
    bool has(const QString &line) const { return lines.contains(line); }
};
