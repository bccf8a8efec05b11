/*
 * Runs the keep-awake code against a fake screen saver service on a private D-Bus daemon, so the
 * desktop's own session is not touched. The fixture registers the fake on one connection and the
 * tests give the code under test another, so calls cross the bus and need the event loop to turn.
 * The fake records calls as text, and the tests wait for that list to reach an expected state. The
 * last test does without the fake: first with no bus, then with a bus that lacks the service.
 */
#include "shell/window/screen_saver_keep_awake.h"

#include "common/log.h"
#include "support/wait_until.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A session bus of the test's own, started with dbus-daemon and stopped with the test.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // The daemon prints its address as one line on standard output. On a failed start or after
        // five seconds without a line the address stays empty, which the tests check before they
        // go on.
        if (m_daemon.waitForStarted() && processEventsUntil([this] { return m_daemon.canReadLine(); }, 5'000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QDBusConnection connect(const QString &name) const { return QDBusConnection::connectToBus(m_address, name); }
    const QString &address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace

// The desktop's screen saver as a fake on the private bus: it hands out cookies, can hold an
// Inhibit reply back until the test lets it go, and records the calls.
class FakeScreenSaver final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    bool holdReplies = false;
    uint nextCookie = 41;

    void releaseHeldReply()
    {
        // The number is raised before use, so with 41 at the start the first cookie is 42, here as
        // in an immediate reply.
        QDBusConnection(m_heldOn).send(m_held.createReply(QVariant::fromValue(++nextCookie)));
    }

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit %1 / %2").arg(application, reason);
        if (holdReplies) {
            // With a delayed reply the returned 0 is not sent. The message and the connection's
            // name are kept because QDBusContext offers both only during the call.
            setDelayedReply(true);
            m_held = message();
            m_heldOn = connection().name();
            return 0;
        }
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }

private:
    QDBusMessage m_held;
    QString m_heldOn;
};

namespace {

class ScreenSaverKeepAwakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerService(QString::fromLatin1(ScreenSaverKeepAwake::kService)));
        ASSERT_TRUE(service.registerObject(QString::fromLatin1(ScreenSaverKeepAwake::kPath), &saver, QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        // Connection names are shared by the whole process, so a name left open would give the
        // next test the connection to this test's daemon.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-saver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stage"));
    }
    bool callsBecome(const QStringList &expected)
    {
        return processEventsUntil([&] { return saver.calls == expected; }, 5'000);
    }

    PrivateSessionBus bus;
    QDBusConnection service = bus.connect(QStringLiteral("fake-saver"));
    FakeScreenSaver saver;
};

const QString kInhibit = QStringLiteral("Inhibit StageQuire / Performance Mode");

} // namespace

TEST_F(ScreenSaverKeepAwakeTest, InhibitsOnOpeningAndUnInhibitsWithTheSameCookieOnClosing)
{
    ScreenSaverKeepAwake keepAwake(bus.connect(QStringLiteral("stage")));
    keepAwake.keepAwake();
    keepAwake.keepAwake();
    ASSERT_TRUE(callsBecome({kInhibit})) << saver.calls.join(u'\n').toStdString();
    // A condition that is never true just runs the event loop for 50 ms, time for the cookie to
    // come back before closing.
    processEventsUntil([] { return false; }, 50);
    keepAwake.allowSleep();
    EXPECT_TRUE(callsBecome({kInhibit, QStringLiteral("UnInhibit 42")})) << saver.calls.join(u'\n').toStdString();
    keepAwake.allowSleep();
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(saver.calls.size(), 2);
}

TEST_F(ScreenSaverKeepAwakeTest, ACookieThatArrivesAfterClosingIsGivenBackAtOnce)
{
    saver.holdReplies = true;
    ScreenSaverKeepAwake keepAwake(bus.connect(QStringLiteral("stage")));
    keepAwake.keepAwake();
    ASSERT_TRUE(callsBecome({kInhibit}));
    // Closing comes while the reply is held, so there is no cookie to return yet; the UnInhibit
    // follows only once the reply is released.
    keepAwake.allowSleep();
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(saver.calls, QStringList({kInhibit}));
    saver.releaseHeldReply();
    EXPECT_TRUE(callsBecome({kInhibit, QStringLiteral("UnInhibit 42")})) << saver.calls.join(u'\n').toStdString();
}

TEST(ScreenSaverKeepAwake, WithoutABusOrWithoutTheServiceNothingFailsAndOneFailureIsLogged)
{
    ScreenSaverKeepAwake noBus(QDBusConnection(QStringLiteral("no such bus")));
    noBus.keepAwake();
    noBus.allowSleep();

    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QStringList logged;
    ScopedLogSink sink([&logged](LogChannel, const QString &line) { logged << line; });
    {
        ScreenSaverKeepAwake keepAwake(bus.connect(QStringLiteral("lonely")));
        // Both rounds fail for want of the service, but only one line may be logged; the 200 ms
        // afterwards give a second line time to appear.
        for (int i = 0; i < 2; ++i) {
            keepAwake.keepAwake();
            keepAwake.allowSleep();
        }
        EXPECT_TRUE(processEventsUntil([&logged] { return !logged.isEmpty(); }, 5'000));
        processEventsUntil([] { return false; }, 200);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
    EXPECT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged.value(0).startsWith(QStringLiteral("Keeping the display awake failed: ")));
}

#include "screen_saver_keep_awake_test.moc"
