#pragma once

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

// The Firestore and Auth emulators that scripts/test starts for a run and hands to the tests as
// STAGEQUIRE_TEST_FIRESTORE_EMULATOR and STAGEQUIRE_TEST_AUTH_EMULATOR ("127.0.0.1:PORT"). A test
// that needs one starts with STAGEQUIRE_NEED_EMULATOR: without it the test is skipped with one
// line, or fails where the run requires the emulators (STAGEQUIRE_TEST_EMULATORS_REQUIRED=1, CI).

enum class Emulator { firestore, auth };

struct EmulatorAddress {
    QString host;
    int port = 0;

    QString hostPort() const { return host + QLatin1Char(':') + QString::number(port); }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://%1%2").arg(hostPort(), path)); }
};

inline const char *emulatorVariable(Emulator emulator)
{
    return emulator == Emulator::firestore ? "STAGEQUIRE_TEST_FIRESTORE_EMULATOR" : "STAGEQUIRE_TEST_AUTH_EMULATOR";
}

// The emulator's address, none when the run has none.
inline std::optional<EmulatorAddress> emulatorAddress(Emulator emulator)
{
    const QString value = qEnvironmentVariable(emulatorVariable(emulator));
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? value.mid(colon + 1).toInt(&ok) : 0;
    if (!ok || port <= 0)
        return std::nullopt;
    return EmulatorAddress{value.left(colon), port};
}

inline bool emulatorsRequired()
{
    return qEnvironmentVariable("STAGEQUIRE_TEST_EMULATORS_REQUIRED") == QLatin1String("1");
}

inline std::string missingEmulatorLine(Emulator emulator)
{
    return std::string("no ") + (emulator == Emulator::firestore ? "Firestore" : "Auth") + " emulator: " + emulatorVariable(emulator) +
           " is not set (./scripts/test starts one)";
}

// Ends the test unless the emulator is there: skipped, or failed where the emulators are required.
#define STAGEQUIRE_NEED_EMULATOR(emulator)                                                                                             \
    do {                                                                                                                               \
        if (!emulatorAddress(emulator)) {                                                                                              \
            if (emulatorsRequired())                                                                                                   \
                GTEST_FAIL() << missingEmulatorLine(emulator) << ", and this run requires it";                                         \
            GTEST_SKIP() << missingEmulatorLine(emulator);                                                                             \
        }                                                                                                                              \
    } while (false)

// A project id of the running test's own ("demo-", its name, the process and a count): the
// Firestore emulator keeps each project's documents apart, so tests never see each other's.
inline QString emulatorProjectId()
{
    static QAtomicInteger<int> count;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QString::fromUtf8(test->name()).toLower() : QStringLiteral("test");
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return QStringLiteral("demo-%1-%2-%3").arg(name.left(24)).arg(QCoreApplication::applicationPid()).arg(++count);
}

// The Auth emulator's Identity Toolkit v1 base ("/accounts:..." follows), its token refresh, and
// the project it runs as (STAGEQUIRE_TEST_AUTH_PROJECT); its ID tokens also serve on the
// Firestore emulator.
inline QUrl authEmulatorIdentityToolkit(const EmulatorAddress &auth)
{
    return auth.url(QStringLiteral("/identitytoolkit.googleapis.com/v1"));
}

inline QUrl authEmulatorTokenRefresh(const EmulatorAddress &auth)
{
    return auth.url(QStringLiteral("/securetoken.googleapis.com/v1/token"));
}

inline QString authEmulatorProject()
{
    return qEnvironmentVariable("STAGEQUIRE_TEST_AUTH_PROJECT", QStringLiteral("demo-stagequire-tests"));
}
