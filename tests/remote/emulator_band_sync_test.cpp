// Devices of a band against Google's Firestore emulator, with another client writing into the
// band's documents over the emulator's REST interface (a bandmate's client, a buggy or hostile
// one, an administrator, a server that forgot).

#include "remote/grpc_cloud_stores.h"

#include "data/repository/note_repository.h"
#include "data/repository/setlist_repository.h"
#include "fakes/emulator_documents.h"
#include "fakes/fake_id_token_source.h"
#include "fakes/unsigned_token.h"
#include "support/emulators.h"
#include "support/own_firestore_emulator.h"
#include "sync_fixture.h"

#include <QRandomGenerator>

namespace {

struct EmulatorBandSyncTest : SyncFixture {
    // The run's emulator, or the test's own.
    EmulatorAddress address;
    std::unique_ptr<EmulatorDocuments> server;
    QString projectId = emulatorProjectId();
    std::vector<std::unique_ptr<FakeIdTokenSource>> tokens;
    std::vector<std::unique_ptr<GrpcCloudStores>> clouds;

    // The emulator answers more slowly than the fake server.
    EmulatorBandSyncTest() { untilCapMs = 60'000; }

    void SetUp() override
    {
        STAGEQUIRE_NEED_EMULATOR(Emulator::firestore);
        useEmulator(*emulatorAddress(Emulator::firestore));
    }

    // Before the first device.
    void useEmulator(const EmulatorAddress &at)
    {
        address = at;
        server = std::make_unique<EmulatorDocuments>(address, projectId);
    }

    ~EmulatorBandSyncTest() override
    {
        // The engines' calls go first, then the clients and tokens they use.
        devices.clear();
    }

    SyncDevice &addEmulatorDevice(const QString &name, const QString &uid)
    {
        SyncDevice &device = addDevice(name, uid);
        server->write(QStringLiteral("bands/b1/members/") + uid, Json{{"displayName", toStdString(name)}, {"role", "leader"}});
        const QString token = unsignedToken({{"sub", toStdString(uid)}, {"user_id", toStdString(uid)}});
        FakeIdTokenSource &source = *tokens.emplace_back(std::make_unique<FakeIdTokenSource>(QStringList{token}));
        GrpcCloudStores &cloud = *clouds.emplace_back(std::make_unique<GrpcCloudStores>(
            FirestoreEndpoint{address.host, address.port, true, projectId},
            GrpcCloudStores::Services{source, clock, device.identity(), device.repositories().noteSync()},
            QRandomGenerator(static_cast<quint32>(clouds.size() + 1))));
        device.useRemoteStores([&cloud] { return cloud.forBand(); });
        device.startEngines();
        return device;
    }

    // The device cannot reach the server (its calls find no token), or can again.
    void setReachable(SyncDevice &device, bool reachable)
    {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (devices[i].get() == &device)
                reachable ? tokens[i]->signIn() : tokens[i]->signOut();
        }
    }

    qint64 pending(SyncDevice &device)
    {
        Repositories &r = device.repositories();
        return qint64(awaitTask(r.songSync().dirtyRows(kBand)).rows.size() + awaitTask(r.setlistSync().dirtyRows(kBand)).rows.size() +
                      awaitTask(r.noteSync().dirtyRows(kBand)).rows.size());
    }

    bool settled(SyncDevice &device) { return pending(device) == 0 && device.status().phase() == SyncPhase::idle; }

    std::map<QString, Json> cloud(const char *collection) const { return server->documents(QStringLiteral("bands/b1/") + collection); }

    static QString text(const Json &fields, const char *key)
    {
        const auto it = fields.find(key);
        return it != fields.end() && it->is_string() ? fromStdString(it->get<std::string>()) : QString();
    }

    // Each song as "title: chart", sorted.
    static QStringList charts(const std::vector<Song> &songs)
    {
        QStringList lines;
        for (const Song &song : songs)
            lines << song.title() + QStringLiteral(": ") + song.chordproBody();
        lines.sort();
        return lines;
    }

    QStringList cloudCharts() const
    {
        QStringList lines;
        for (const auto &[id, fields] : cloud("songs"))
            lines << text(fields, "title") + QStringLiteral(": ") + text(fields, "chordproBody");
        lines.sort();
        return lines;
    }

    Song editChart(SyncDevice &device, const QString &id, const QString &chart)
    {
        return updateSong(device, device.library().song(id), {.chordproBody = chart, .updatedBy = device.uid()});
    }
};

// A bandmate's client writes fields into song documents under the names the listen's own marks
// have: each song stays what it is, under its own id, on every device.
TEST_F(EmulatorBandSyncTest, ADocumentsOwnFieldsNeverReadAsTheListensMarks)
{
    SyncDevice &laptop = addEmulatorDevice(QStringLiteral("laptop"), QStringLiteral("u1"));
    SyncDevice &tablet = addEmulatorDevice(QStringLiteral("tablet"), QStringLiteral("u2"));
    const std::vector<std::pair<QString, Json>> fieldsWritten = {
        {QStringLiteral("Removed"), Json{{"__removed", true}}},
        {QStringLiteral("Pending"), Json{{"__pendingWrite", true}}},
        {QStringLiteral("Named"), Json{{"id", "elsewhere"}}},
    };
    std::vector<Song> songs;
    for (const auto &[title, fields] : fieldsWritten)
        songs.push_back(createSong(laptop, title));
    ASSERT_TRUE(until([&] { return liveSongs(tablet).size() == songs.size() && settled(laptop) && settled(tablet); }));

    // The laptop edits each chart while away; the bandmate's client renames each song meanwhile.
    setReachable(laptop, false);
    clock.advance(std::chrono::seconds(2));
    for (const Song &song : songs)
        editChart(laptop, song.id(), QStringLiteral("[G]laptop ") + song.title());
    for (std::size_t i = 0; i < songs.size(); ++i) {
        Json fields = fieldsWritten[i].second;
        fields["title"] = toStdString(songs[i].title() + QStringLiteral(" (renamed)"));
        fields["updatedAt"] = clock.nowUtcMillis() + 1000;
        fields["updatedBy"] = "u3";
        ASSERT_TRUE(server->write(QStringLiteral("bands/b1/songs/") + songs[i].id(), fields));
    }
    const QStringList renamed = {"Named (renamed): [C]la", "Pending (renamed): [C]la", "Removed (renamed): [C]la"};
    EXPECT_TRUE(until([&] { return charts(liveSongs(tablet)) == renamed; })) << charts(liveSongs(tablet)).join(", ").toStdString();

    setReachable(laptop, true);
    const QStringList merged = {"Named (renamed): [G]laptop Named", "Pending (renamed): [G]laptop Pending",
                                "Removed (renamed): [G]laptop Removed"};
    EXPECT_TRUE(until([&] { return charts(liveSongs(tablet)) == merged && settled(laptop) && settled(tablet); }))
        << "tablet " << charts(liveSongs(tablet)).join(", ").toStdString() << "; laptop " << charts(liveSongs(laptop)).join(", ").toStdString();
    EXPECT_EQ(charts(liveSongs(laptop)), merged);
    EXPECT_EQ(cloudCharts(), merged);
    for (const Song &song : songs)
        EXPECT_TRUE(awaitTask(laptop.repositories().songs().getById(song.id()))) << song.title().toStdString();
    EXPECT_FALSE(awaitTask(tablet.repositories().songs().getById(QStringLiteral("elsewhere"))));
}

// What this device changed while away from a document that the server then lost (deleted by
// another client) goes back to the server; a row without such changes goes with its document.
TEST_F(EmulatorBandSyncTest, WorkNotYetPushedSurvivesItsDocumentsRemovalOnTheServer)
{
    SyncDevice &laptop = addEmulatorDevice(QStringLiteral("laptop"), QStringLiteral("u1"));
    SyncDevice &tablet = addEmulatorDevice(QStringLiteral("tablet"), QStringLiteral("u2"));
    const Song edited = createSong(laptop, QStringLiteral("Edited"));
    const Song untouched = createSong(laptop, QStringLiteral("Untouched"));
    const Setlist setlist = awaitTask(laptop.repositories().setlists().create(kBand, {}, QStringLiteral("Friday"), laptop.uid()));
    const Note note = awaitTask(laptop.repositories().notes().create(
        {.bandId = kBand, .body = QStringLiteral("Slow intro"), .memberId = laptop.uid(), .songId = edited.id(), .updatedBy = laptop.uid(),
         .visibility = NoteVisibility::Band}));
    ASSERT_TRUE(until([&] { return liveSongs(tablet).size() == 2 && cloud("notes").size() == 1 && settled(laptop) && settled(tablet); }));

    setReachable(laptop, false);
    clock.advance(std::chrono::seconds(2));
    editChart(laptop, edited.id(), QStringLiteral("[G]new verse"));
    awaitTask(laptop.repositories().setlists().update(
        awaitTask(laptop.repositories().setlists().getById(setlist.id()))->copyWith({.name = QStringLiteral("Saturday"), .updatedBy = laptop.uid()})));
    awaitTask(laptop.repositories().notes().update(note.copyWith({.body = QStringLiteral("Slower intro"), .updatedBy = laptop.uid()})));
    for (const QString &path : {QStringLiteral("songs/") + edited.id(), QStringLiteral("songs/") + untouched.id(),
                                QStringLiteral("setlists/") + setlist.id(), QStringLiteral("notes/") + note.id()})
        ASSERT_TRUE(server->remove(QStringLiteral("bands/b1/") + path));
    ASSERT_TRUE(until([&] { return liveSongs(tablet).empty(); }));

    setReachable(laptop, true);
    const auto backEverywhere = [&] {
        const auto setlists = cloud("setlists");
        const auto notes = cloud("notes");
        return settled(laptop) && settled(tablet) && cloudCharts() == QStringList{"Edited: [G]new verse"} &&
               charts(liveSongs(tablet)) == QStringList{"Edited: [G]new verse"} && setlists.size() == 1 &&
               text(setlists.begin()->second, "name") == QStringLiteral("Saturday") && notes.size() == 1 &&
               text(notes.begin()->second, "body") == QStringLiteral("Slower intro");
    };
    EXPECT_TRUE(until(backEverywhere)) << "cloud " << cloudCharts().join(", ").toStdString() << "; laptop "
                                       << charts(liveSongs(laptop)).join(", ").toStdString() << ", " << pending(laptop) << " pending; setlists "
                                       << cloud("setlists").size() << ", notes " << cloud("notes").size() << "; laptop's notes "
                                       << awaitTask(firstValue(laptop.repositories().notes().watchAll(kBand))).size();
    EXPECT_EQ(charts(liveSongs(laptop)), QStringList{"Edited: [G]new verse"}) << "the untouched song went with its document";
    const std::optional<Setlist> onTablet = awaitTask(tablet.repositories().setlists().getById(setlist.id()));
    ASSERT_TRUE(onTablet);
    EXPECT_EQ(onTablet->name(), QStringLiteral("Saturday"));
    const std::vector<Note> notes = awaitTask(firstValue(tablet.repositories().notes().watchAll(kBand)));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front().body(), QStringLiteral("Slower intro"));
}

// The server forgets every document of the band while this device, away, made new songs and
// edited the charts of songs it had synced: back, it ends with the server holding every chart it
// has, each under its own song.
TEST_F(EmulatorBandSyncTest, ChartsMadeAwayWhileTheServerForgotTheBandEndOnTheServer)
{
    SyncDevice &laptop = addEmulatorDevice(QStringLiteral("laptop"), QStringLiteral("u1"));
    std::vector<Song> synced;
    for (int i = 0; i < 10; ++i)
        synced.push_back(createSong(laptop, QStringLiteral("Old %1").arg(i)));
    ASSERT_TRUE(until([&] { return cloud("songs").size() == synced.size() && settled(laptop); }));

    setReachable(laptop, false);
    clock.advance(std::chrono::seconds(2));
    QStringList expected;
    for (int i = 0; i < 10; ++i) {
        editChart(laptop, synced[std::size_t(i)].id(), QStringLiteral("[G]edited %1").arg(i));
        expected << QStringLiteral("Old %1: [G]edited %1").arg(i);
    }
    for (int i = 0; i < 15; ++i) {
        createSong(laptop, QStringLiteral("New %1").arg(i), QStringLiteral("[D]new %1").arg(i));
        expected << QStringLiteral("New %1: [D]new %1").arg(i);
    }
    expected.sort();
    ASSERT_TRUE(server->forgetEverything());
    setReachable(laptop, true);

    EXPECT_TRUE(until([&] { return settled(laptop) && cloudCharts() == expected; }))
        << "the server holds " << cloudCharts().join(", ").toStdString() << "; " << pending(laptop) << " pending";
    EXPECT_EQ(charts(liveSongs(laptop)), expected);
    for (const Song &song : synced)
        EXPECT_TRUE(cloud("songs").contains(song.id())) << "under its own id: " << song.title().toStdString();
}

// Whether a sync-now starts a fresh listen once the server is back, instead of the listen resuming.
struct EmulatorRestartTest : EmulatorBandSyncTest, ::testing::WithParamInterface<bool> {};

// The server restarts empty (the process stopped and started again on its port, not documents
// deleted) while this device holds songs it synced and, made while the server was down, charts
// and new songs: its listen, resumed on the new server, or a sync-now's fresh one, whose first set
// names none of them, ends with the server holding what the device shows (a song without work goes
// with its document, as with a deletion), or the device does not say it is up to date.
TEST_P(EmulatorRestartTest, SongsAndChartsHeldWhileTheServerRestartedEmptyEndOnTheServer)
{
    STAGEQUIRE_NEED_OWN_FIRESTORE_EMULATOR();
    OwnFirestoreEmulator own;
    ASSERT_TRUE(own.start()) << own.output().toStdString();
    useEmulator(own.address());
    untilCapMs = 120'000;
    SyncDevice &laptop = addEmulatorDevice(QStringLiteral("laptop"), QStringLiteral("u1"));
    std::vector<Song> synced;
    for (int i = 0; i < 6; ++i)
        synced.push_back(createSong(laptop, QStringLiteral("Old %1").arg(i)));
    ASSERT_TRUE(until([&] { return cloud("songs").size() == synced.size() && settled(laptop); }));

    own.stop();
    clock.advance(std::chrono::seconds(2));
    for (int i = 0; i < 3; ++i)
        editChart(laptop, synced[std::size_t(i)].id(), QStringLiteral("[G]edited %1").arg(i));
    for (int i = 0; i < 3; ++i)
        createSong(laptop, QStringLiteral("New %1").arg(i), QStringLiteral("[D]new %1").arg(i));
    until([&] { return laptop.status().phase() != SyncPhase::syncing; });
    ASSERT_TRUE(own.start()) << own.output().toStdString();
    server->write(QStringLiteral("bands/b1/members/u1"), Json{{"displayName", "laptop"}, {"role", "leader"}});
    if (GetParam())
        laptop.engines().syncNow();

    // Nothing made while the server was down is lost on the device, and whatever the device keeps,
    // the server holds, or the device does not say it is up to date.
    const auto agreed = [&] { return settled(laptop) && cloudCharts() == charts(liveSongs(laptop)); };
    until(agreed);
    const QStringList kept = charts(liveSongs(laptop));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(kept.contains(QStringLiteral("Old %1: [G]edited %1").arg(i))) << i;
        EXPECT_TRUE(kept.contains(QStringLiteral("New %1: [D]new %1").arg(i))) << i;
    }
    if (!agreed()) {
        EXPECT_NE(laptop.status().phase(), SyncPhase::idle)
            << "up to date, while the server holds " << cloudCharts().join(", ").toStdString() << " and the laptop " << kept.join(", ").toStdString()
            << ", " << pending(laptop) << " pending";
    }
}

INSTANTIATE_TEST_SUITE_P(ListenResumedOrAfresh, EmulatorRestartTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "AfterSyncNow" : "Resumed"; });

} // namespace
