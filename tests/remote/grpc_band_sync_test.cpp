#include "remote/grpc_cloud_stores.h"

#include "fakes/fake_firestore_server.h"
#include "fakes/fake_id_token_source.h"
#include "firestore/grpc_status_error.h"
#include "sync_fixture.h"

#include <QRandomGenerator>

namespace {

// Devices of band "b1" whose engines talk to the fake Firestore server through the gRPC stores,
// each signed in with its own token. Engine timers run on virtual time, the server on real time.
struct GrpcBandSyncTest : SyncFixture {
    FakeFirestoreServer server;
    std::vector<std::unique_ptr<FakeIdTokenSource>> tokens;
    std::vector<std::unique_ptr<GrpcCloudStores>> clouds;

    ~GrpcBandSyncTest() override
    {
        // The engines' calls go first, then the clients and tokens they use.
        devices.clear();
    }

    SyncDevice &addGrpcDevice(const QString &name, const QString &uid)
    {
        SyncDevice &device = addDevice(name, uid);
        const QString token = QStringLiteral("token-") + uid;
        server.addToken(token, uid);
        server.putDocument(QStringLiteral("bands/b1/members/") + uid, FieldMap{{"displayName", name}, {"role", "leader"}});
        FakeIdTokenSource &source = *tokens.emplace_back(std::make_unique<FakeIdTokenSource>(QStringList{token}));
        GrpcCloudStores &cloud = *clouds.emplace_back(std::make_unique<GrpcCloudStores>(
            server.endpoint(), GrpcCloudStores::Services{source, clock, device.identity(), device.repositories().noteSync()},
            QRandomGenerator(static_cast<quint32>(clouds.size() + 1))));
        device.useRemoteStores([&cloud] { return cloud.forBand(); });
        device.startEngines();
        return device;
    }

    // The band's live songs as both devices and the server should agree on them.
    static QStringList shown(const std::vector<Song> &songs)
    {
        QStringList lines;
        for (const Song &song : songs)
            lines << song.id() + QLatin1Char('|') + song.title() + QLatin1Char('|') + song.artist() + QLatin1Char('|') + song.chordproBody();
        lines.sort();
        return lines;
    }

    bool converged(SyncDevice &a, SyncDevice &b)
    {
        return pendingSongs(a) == 0 && pendingSongs(b) == 0 && shown(liveSongs(a)) == shown(liveSongs(b));
    }
};

TEST_F(GrpcBandSyncTest, TwoDevicesConvergeThroughPushMergeRemovalAndFaults)
{
    SyncDevice &laptop = addGrpcDevice(QStringLiteral("laptop"), QStringLiteral("u1"));
    SyncDevice &tablet = addGrpcDevice(QStringLiteral("tablet"), QStringLiteral("u2"));

    // A new song reaches the server, is read back and arrives on the other device.
    const Song created = createSong(laptop, QStringLiteral("Lantern"));
    ASSERT_TRUE(until([&] { return liveSongs(tablet).size() == 1 && converged(laptop, tablet); }));
    ASSERT_TRUE(server.document(QStringLiteral("bands/b1/songs/") + created.id()));

    // Edits of different fields on both devices merge.
    updateSong(laptop, laptop.library().song(created.id()), {.title = QStringLiteral("Lantern (live)")});
    updateSong(tablet, tablet.library().song(created.id()), {.artist = QStringLiteral("The Wires")});
    ASSERT_TRUE(until([&] {
        const Song song = tablet.library().song(created.id());
        return song.title() == QStringLiteral("Lantern (live)") && song.artist() == QStringLiteral("The Wires") && converged(laptop, tablet);
    }));

    // A stream reset and a burst of UNAVAILABLE answers: the next edit still lands everywhere.
    server.resetListenStreams();
    server.failNextCalls(QStringLiteral("Commit"), 3, GrpcCode::kUnavailable);
    updateSong(tablet, tablet.library().song(created.id()), {.title = QStringLiteral("Lantern (encore)")});
    ASSERT_TRUE(until([&] { return laptop.library().song(created.id()).title() == QStringLiteral("Lantern (encore)") && converged(laptop, tablet); }));

    // A removal on one device removes the song on the other.
    awaitTask(laptop.repositories().songs().softDelete(created.id(), laptop.uid()));
    ASSERT_TRUE(until([&] { return liveSongs(tablet).empty() && converged(laptop, tablet); }));
    EXPECT_EQ(server.openListens(), 8) << "two devices, four listens each";
}

TEST_F(GrpcBandSyncTest, AChartChangedOnBothSidesWhileOneWasAwayKeepsBothCharts)
{
    SyncDevice &laptop = addGrpcDevice(QStringLiteral("laptop"), QStringLiteral("u1"));
    SyncDevice &tablet = addGrpcDevice(QStringLiteral("tablet"), QStringLiteral("u2"));
    const Song created = createSong(laptop, QStringLiteral("Lantern"));
    ASSERT_TRUE(until([&] { return liveSongs(tablet).size() == 1 && converged(laptop, tablet); }));

    // Both change the chart while the tablet is away: the laptop's lands, the tablet keeps its own as a copy.
    // Stored times are whole seconds: each edit is a second apart, as a person's edits are.
    tablet.dropEngines();
    clock.advance(std::chrono::seconds(1));
    updateSong(laptop, laptop.library().song(created.id()), {.chordproBody = QStringLiteral("[G]laptop"), .updatedBy = QStringLiteral("u1")});
    ASSERT_TRUE(until([&] { return pendingSongs(laptop) == 0; }));
    clock.advance(std::chrono::seconds(1));
    updateSong(tablet, tablet.library().song(created.id()), {.chordproBody = QStringLiteral("[D]tablet"), .updatedBy = QStringLiteral("u2")});
    tablet.startEngines();
    ASSERT_TRUE(until([&] { return liveSongs(laptop).size() == 2 && converged(laptop, tablet); }))
        << shown(liveSongs(laptop)).join(' ').toStdString() << " / " << shown(liveSongs(tablet)).join(' ').toStdString() << " pending "
        << pendingSongs(laptop) << "," << pendingSongs(tablet);
    QStringList charts;
    for (const Song &song : liveSongs(laptop))
        charts << song.chordproBody();
    charts.sort();
    EXPECT_EQ(charts, (QStringList{"[D]tablet", "[G]laptop"})) << "no chart is lost";
}

// A song deleted for good on the server while the laptop was away: no removal reaches a listen
// started after it, whose first set names only what exists, so the server is asked about the song.
// Until it answers, the laptop does not say it is up to date; once it has, the song is gone.
TEST_F(GrpcBandSyncTest, ASongWhoseDocumentWentWhileTheDeviceWasAwayGoesOnceTheServerSaysSo)
{
    SyncDevice &laptop = addGrpcDevice(QStringLiteral("laptop"), QStringLiteral("u1"));
    const Song gone = createSong(laptop, QStringLiteral("Lantern"));
    const Song kept = createSong(laptop, QStringLiteral("Harbour"));
    const auto upToDate = [&] { return pendingSongs(laptop) == 0 && laptop.status().phase() == SyncPhase::idle; };
    ASSERT_TRUE(until([&] { return server.documents(QStringLiteral("bands/b1/songs")).size() == 2 && upToDate(); }));

    laptop.dropEngines();
    server.deleteDocument(QStringLiteral("bands/b1/songs/") + gone.id());
    server.failNextCalls(QStringLiteral("GetDocument"), 1, GrpcCode::kUnavailable);
    laptop.startEngines();
    ASSERT_TRUE(until([&] { return laptop.status().phase() == SyncPhase::error; }))
        << "a song the server may not hold is not up to date: " << int(laptop.status().phase());
    EXPECT_EQ(shown(liveSongs(laptop)).size(), 2);

    EXPECT_TRUE(until([&] { return liveSongs(laptop).size() == 1 && upToDate(); }))
        << shown(liveSongs(laptop)).join(' ').toStdString() << ", phase " << int(laptop.status().phase());
    EXPECT_EQ(liveSongs(laptop).front().id(), kept.id());
}

} // namespace
