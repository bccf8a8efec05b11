// Two devices of one band, each the whole application over a data folder of its own, synced
// through Google's Firestore and Auth emulators and a stand-in of the system's own service.

#include "fakes/json_text.h"
#include "journeys/cuttable_relay.h"
#include "journeys/emulator_band_service.h"
#include "journeys/firestore_emulator_rest.h"
#include "journeys/running_app.h"
#include "settings/config/env_config.h"
#include "support/emulators.h"
#include "support/watched_step.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <iostream>
#include <source_location>

namespace {

using namespace std::chrono_literals;

const QString kSong = QStringLiteral("ChordPro 1 · Chords & Lyrics");
const QString kCopy = kSong + QStringLiteral(" (conflicted copy)");
const QString kSet = QStringLiteral("Friday Gig");
const QString kNote = QStringLiteral("Capo on the second fret tonight");

// A device's cloud as the application reads it from STAGEQUIRE_CLOUD_ENDPOINTS at its start.
QByteArray endpointsFile(const EmulatorAddress &auth, const QUrl &service, quint16 firestorePort)
{
    return QByteArray::fromStdString(Json{{"identityToolkit", toStdString(authEmulatorIdentityToolkit(auth).toString())},
                                          {"tokenRefresh", toStdString(authEmulatorTokenRefresh(auth).toString())},
                                          {"service", toStdString(service.toString())},
                                          {"firestoreHost", "127.0.0.1"},
                                          {"firestorePort", firestorePort},
                                          {"firestoreTls", false}}
                                         .dump());
}

class BandJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        STAGEQUIRE_NEED_EMULATOR(Emulator::firestore);
        STAGEQUIRE_NEED_EMULATOR(Emulator::auth);
        firestore = *emulatorAddress(Emulator::firestore);
        auth = *emulatorAddress(Emulator::auth);
        rest = std::make_unique<FirestoreEmulatorRest>(firestore, EnvConfig::forEnv(Env::dev).projectId);
        service = std::make_unique<EmulatorBandService>(*rest);
        relayOfB = std::make_unique<CuttableRelay>(firestore.host, static_cast<quint16>(firestore.port));
    }

    // A journey that failed tells where each device stood and leaves a grab of each window.
    void TearDown() override
    {
        qunsetenv("STAGEQUIRE_CLOUD_ENDPOINTS");
        if (!HasFailure())
            return;
        for (auto [app, name] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            if (!app->isRunning())
                continue;
            std::cerr << "Device " << name << " shows " << app->topRoute().toStdString() << "\n";
            app->grab(QStringLiteral("failed-band-journey-") + QLatin1String(name));
        }
    }

    // Starts the device over its cloud, its Firestore connection through the port given.
    void start(RunningApp &app, quint16 firestorePort)
    {
        const QString path = configs.filePath(&app == &a ? QStringLiteral("a.json") : QStringLiteral("b.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(endpointsFile(auth, service->base(), firestorePort));
        file.close();
        qputenv("STAGEQUIRE_CLOUD_ENDPOINTS", QFile::encodeName(path));
        app.start();
        qunsetenv("STAGEQUIRE_CLOUD_ENDPOINTS");
    }

    // Runs both devices until the condition holds, their virtual time going as fast as the real
    // time does, so that retries come and the calls on their way are given their real time.
    bool waitFor(const std::function<bool()> &condition, std::chrono::seconds cap = 120s,
                 const std::source_location &where = std::source_location::current())
    {
        const WatchedStep step("waiting until the condition at " + placeInTests(where) + " holds on both devices", WatchedStep::cappedAt(cap));
        QElapsedTimer waited;
        waited.start();
        qint64 advanced = 0;
        while (!condition()) {
            if (std::chrono::milliseconds(waited.elapsed()) > cap)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const qint64 now = waited.elapsed();
            for (RunningApp *app : {&a, &b})
                if (app->isRunning())
                    app->advance(std::chrono::milliseconds(now - advanced));
            advanced = now;
        }
        return true;
    }

    ::testing::AssertionResult shows(RunningApp &app, const QString &name)
    {
        if (waitFor([&] { return app.shown(name) != nullptr; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "nothing named " << name.toStdString() << " is shown over " << app.topRoute().toStdString();
    }

    ::testing::AssertionResult showsText(RunningApp &app, const QString &text)
    {
        if (waitFor([&] { return app.shownText(text) != nullptr; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "nothing shows " << text.toStdString() << " over " << app.topRoute().toStdString();
    }

    ::testing::AssertionResult reaches(RunningApp &app, const QString &route)
    {
        if (waitFor([&] { return app.topRoute() == route; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window shows " << app.topRoute().toStdString() << ", not " << route.toStdString();
    }

    // Waits until the field of that name is shown with the caret in it, so nothing typed is lost.
    ::testing::AssertionResult takesTyping(RunningApp &app, const QString &field)
    {
        if (waitFor([&] { return app.shown(field) != nullptr && app.focused() == app.shown(field); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << field.toStdString() << " has no caret over " << app.topRoute().toStdString();
    }

    // A fresh install's library, revealed, with its tour skipped, then its Rodo Dad.
    void openBandScreen(RunningApp &app)
    {
        app.activate();
        ASSERT_TRUE(shows(app, QStringLiteral("welcomeTourButton")));
        app.click(app.shown(QStringLiteral("welcomeTourButton")));
        ASSERT_TRUE(shows(app, QStringLiteral("coachMarkCard")));
        app.press(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return app.shown(QStringLiteral("coachMarkCard")) == nullptr; }));
        app.press(Qt::Key_B, Qt::ControlModifier);
        ASSERT_TRUE(reaches(app, QStringLiteral("bandScreen")));
    }

    // The e-mail code sign-in from the Rodo Dad: the address, then the code the service sent.
    void signInByEmail(RunningApp &app, const QString &address)
    {
        app.press(Qt::Key_M, Qt::ShiftModifier);
        ASSERT_TRUE(takesTyping(app, QStringLiteral("emailAddressField")));
        app.type(address);
        app.press(Qt::Key_Return);
        ASSERT_TRUE(takesTyping(app, QStringLiteral("emailCodeField")));
        app.type(FakeEmailCodeService::kCode);
        app.press(Qt::Key_Return);
        ASSERT_TRUE(shows(app, QStringLiteral("signedInStrip")));
    }

    // The band prompt's two fields: what its first asks (a band's name or code), then her name.
    void answerBandPrompt(RunningApp &app, const QString &first, const QString &name)
    {
        ASSERT_TRUE(shows(app, QStringLiteral("bandPromptFirst")));
        auto *firstField = app.shown<QLineEdit>(QStringLiteral("bandPromptFirst"));
        auto *nameField = app.shown<QLineEdit>(QStringLiteral("bandPromptName"));
        ASSERT_NE(nameField, nullptr);
        if (!first.isEmpty()) {
            app.click(firstField);
            firstField->selectAll();
            app.type(first);
        }
        app.click(nameField);
        nameField->selectAll();
        app.type(name);
        app.press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return app.shown(QStringLiteral("bandPromptFirst")) == nullptr; }));
    }

    // Opens the song from the Songs tab of the home page.
    ::testing::AssertionResult openSong(RunningApp &app, const QString &title)
    {
        app.activate();
        if (!showsText(app, title))
            return ::testing::AssertionFailure() << "the Songs tab shows no " << title.toStdString();
        app.click(app.shownText(title));
        return reaches(app, QStringLiteral("chartViewScreen"));
    }

    // From the chart view: a line added at the end of the chart in the song editor, and saved.
    void addChartLine(RunningApp &app, const QString &line)
    {
        app.activate();
        app.press(Qt::Key_E);
        ASSERT_TRUE(reaches(app, QStringLiteral("songEditScreen")));
        app.click(app.shown(QStringLiteral("chartField")));
        app.press(Qt::Key_End, Qt::ControlModifier);
        app.press(Qt::Key_Return);
        app.type(line);
        app.press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(reaches(app, QStringLiteral("chartViewScreen")));
    }

    ::testing::AssertionResult showsChartLine(RunningApp &app, const QString &line)
    {
        if (waitFor([&] { return app.shownChartLines().contains(line); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the chart shows " << app.shownChartLines().join(QLatin1Char('|')).toStdString();
    }

    // The contributor switch on a member's row of the Rodo Dad, none while the row is not shown.
    static QWidget *contributorToggleOf(RunningApp &app, const QString &member)
    {
        for (QWidget *row : app.window().findChildren<QWidget *>(QStringLiteral("memberRow"))) {
            const auto *name = row->findChild<QWidget *>(QStringLiteral("memberName"));
            if (row->isVisible() && name != nullptr && RunningApp::textOf(name) == member)
                return row->findChild<QWidget *>(QStringLiteral("contributorToggle"));
        }
        return nullptr;
    }

    // The manager flips the member's contributor switch in her Rodo Dad.
    void toggleContributor(RunningApp &manager, const QString &member)
    {
        manager.activate();
        if (manager.topRoute() != QLatin1String("bandScreen")) {
            manager.press(Qt::Key_B, Qt::ControlModifier);
            ASSERT_TRUE(reaches(manager, QStringLiteral("bandScreen")));
        }
        ASSERT_TRUE(waitFor([&] { return contributorToggleOf(manager, member) != nullptr; })) << member.toStdString() << " is not listed";
        manager.click(contributorToggleOf(manager, member));
    }

    // Leaves the page on top for the home page, and there the tab of that name (Songs or Setlists).
    void goHome(RunningApp &app, const QString &tab = QStringLiteral("Songs"))
    {
        app.activate();
        while (app.topRoute() != QLatin1String("home")) {
            const QString was = app.topRoute();
            app.press(Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return app.topRoute() != was; })) << was.toStdString() << " stays";
        }
        ASSERT_TRUE(showsText(app, tab));
        app.click(app.shownText(tab));
        ASSERT_TRUE(shows(app, tab == QLatin1String("Songs") ? QStringLiteral("songsGrid") : QStringLiteral("setlistGrid")));
    }

    // The band the manager put in the cloud, as she asked the service to keep it.
    QString cloudBandId() const
    {
        const QList<FakeHttpRequest> created = service->join.server.requestsTo(QStringLiteral("/v1/bands"));
        return created.isEmpty() ? QString() : jsonText(Json::parse(created.first().body.toStdString(), nullptr, false), "bandId");
    }

    // The chart the emulator holds for each song of that title.
    QStringList cloudCharts(const QString &title) const
    {
        QStringList charts;
        for (const Json &document : rest->list(QStringLiteral("bands/%1/songs").arg(cloudBandId())))
            if (restFieldText(document, "title") == title)
                charts << restFieldText(document, "chordproBody");
        return charts;
    }

    // The documents of one of the band's collections in the emulator, by their text field.
    QStringList cloudTexts(const QString &collection, const char *field) const
    {
        QStringList texts;
        for (const Json &document : rest->list(QStringLiteral("bands/%1/%2").arg(cloudBandId(), collection)))
            texts << restFieldText(document, field);
        texts.sort();
        return texts;
    }

    EmulatorAddress firestore;
    EmulatorAddress auth;
    std::unique_ptr<FirestoreEmulatorRest> rest;
    std::unique_ptr<EmulatorBandService> service;
    // Device B reaches Firestore through it, so that it can go offline alone.
    std::unique_ptr<CuttableRelay> relayOfB;
    QTemporaryDir configs;
    RunningApp a;
    RunningApp b;
};

} // namespace

// A manager puts her band in the cloud and a bandmate joins it by its code on his own device;
// her charts, sets and notes reach him, a conflict of their charts loses neither, his rights
// follow the role she gives him, and he signs out and in again.
TEST_F(BandJourney, ABandInTheCloudIsJoinedByItsCodeAndStaysInStepOnBothDevices)
{
    start(a, static_cast<quint16>(firestore.port));
    openBandScreen(a);
    signInByEmail(a, QStringLiteral("mara@example.test"));
    a.press(Qt::Key_I);
    answerBandPrompt(a, QString(), QStringLiteral("Mara"));
    ASSERT_TRUE(shows(a, QStringLiteral("bandCode")));
    const QString code = RunningApp::textOf(a.shown(QStringLiteral("bandCode")));
    ASSERT_EQ(code.size(), 6) << code.toStdString();
    a.grab(QStringLiteral("band-journey-a-band-code"));

    start(b, relayOfB->port());
    openBandScreen(b);
    signInByEmail(b, QStringLiteral("bo@example.test"));
    b.press(Qt::Key_J);
    answerBandPrompt(b, code, QStringLiteral("Bo"));
    b.grab(QStringLiteral("band-journey-b-joined"));
    ASSERT_FALSE(cloudBandId().isEmpty());
    EXPECT_TRUE(waitFor([&] { return cloudTexts(QStringLiteral("members"), "role") == QStringList{"leader", "member"}; }))
        << "the roster in the cloud: " << cloudTexts(QStringLiteral("members"), "role").join(QLatin1Char(' ')).toStdString();

    // His library is the band's now: her songs reach his Songs tab.
    b.press(Qt::Key_Escape);
    ASSERT_TRUE(reaches(b, QStringLiteral("home")));
    EXPECT_TRUE(showsText(b, kSong));
    EXPECT_TRUE(cloudTexts(QStringLiteral("songs"), "title").contains(kSong));

    // She makes him a contributor: the song he has open offers him its edit controls.
    ASSERT_TRUE(openSong(b, kSong));
    EXPECT_EQ(b.shown(QStringLiteral("editButton")), nullptr) << "a member edits no chart";
    toggleContributor(a, QStringLiteral("Bo"));
    EXPECT_TRUE(shows(b, QStringLiteral("editButton")));

    // She adds a line to the chart, a set and a band note on the song; each reaches him.
    goHome(a);
    ASSERT_TRUE(openSong(a, kSong));
    addChartLine(a, QStringLiteral("Mara wrote this line"));
    EXPECT_TRUE(showsChartLine(b, QStringLiteral("Mara wrote this line")));

    goHome(a, QStringLiteral("Setlists"));
    a.press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(takesTyping(a, QStringLiteral("promptField")));
    a.type(kSet);
    a.press(Qt::Key_Return);
    ASSERT_TRUE(reaches(a, QStringLiteral("setlistDetailScreen")));
    goHome(b, QStringLiteral("Setlists"));
    EXPECT_TRUE(showsText(b, kSet));

    goHome(a);
    ASSERT_TRUE(openSong(a, kSong));
    a.press(Qt::Key_F2);
    ASSERT_TRUE(showsText(a, QStringLiteral("Add song note")));
    a.click(a.shownText(QStringLiteral("Add song note")));
    ASSERT_TRUE(takesTyping(a, QStringLiteral("noteField")));
    a.type(kNote);
    a.press(Qt::Key_E, Qt::ControlModifier); // for the band, not for her alone
    a.press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(showsText(a, kNote));
    goHome(b);
    ASSERT_TRUE(openSong(b, kSong));
    EXPECT_TRUE(showsText(b, kNote));
    EXPECT_TRUE(cloudTexts(QStringLiteral("setlists"), "name").contains(kSet));
    b.grab(QStringLiteral("band-journey-b-sees-her-edits"));

    // Both change the chart while he is offline; back online, each device holds both charts:
    // the song with one and its conflicted copy with the other.
    relayOfB->cut();
    addChartLine(b, QStringLiteral("Bo wrote this offline"));
    addChartLine(a, QStringLiteral("Mara wrote this meanwhile"));
    ASSERT_TRUE(waitFor([&] { return cloudCharts(kSong).join(QString()).contains(QStringLiteral("Mara wrote this meanwhile")); }));
    relayOfB->mend();
    goHome(a);
    goHome(b);
    for (RunningApp *device : {&a, &b}) {
        EXPECT_TRUE(showsText(*device, kCopy));
        EXPECT_TRUE(showsText(*device, kSong));
    }
    ASSERT_TRUE(waitFor([&] { return cloudCharts(kCopy).size() == 1; }));
    const QString both = cloudCharts(kSong).join(QString()) + cloudCharts(kCopy).join(QString());
    EXPECT_TRUE(both.contains(QStringLiteral("Bo wrote this offline")) && both.contains(QStringLiteral("Mara wrote this meanwhile")))
        << both.toStdString();
    ASSERT_TRUE(openSong(b, kCopy));
    const QString copyShown = b.shownChartLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(copyShown.contains(QStringLiteral("Bo wrote this offline")) || copyShown.contains(QStringLiteral("Mara wrote this meanwhile")));
    b.grab(QStringLiteral("band-journey-b-conflicted-copy"));

    // She makes him a plain member again: his edit controls go.
    goHome(b);
    ASSERT_TRUE(openSong(b, kSong));
    toggleContributor(a, QStringLiteral("Bo"));
    EXPECT_TRUE(waitFor([&] { return b.shown(QStringLiteral("editButton")) == nullptr; })) << "his edit controls stay";

    // He signs out and back in: the band and its songs are still his, in step with the cloud.
    goHome(b);
    b.press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(reaches(b, QStringLiteral("bandScreen")));
    b.press(Qt::Key_F2);
    ASSERT_TRUE(showsText(b, QStringLiteral("Sign out")));
    b.click(b.shownText(QStringLiteral("Sign out")));
    ASSERT_TRUE(shows(b, QStringLiteral("signedOutStrip")));
    signInByEmail(b, QStringLiteral("bo@example.test"));
    goHome(b);
    EXPECT_TRUE(showsText(b, kCopy));
    EXPECT_EQ(cloudTexts(QStringLiteral("members"), "role"), (QStringList{"leader", "member"}));
}
