#include "hand_off_message.h"
#include "host_process_fixture.h"
#include "instance_guard.h"
#include "link_server.h"
#include "support/wait_until.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalSocket>
#include <QUrl>
#include <algorithm>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes a socket path has past its runtime folder: "/stagequire/", a 24-character key, ".sock".
constexpr int kSocketPathPastRuntimeFolder = 41;
// The longest socket path Qt's local server listens on: the address holds 108 bytes, of which Qt
// keeps two for zeros.
constexpr int kLongestListenableSocketPath = 106;

// A runtime folder under the root whose instance socket path is `length` bytes long.
QString runtimeFolderFor(const QTemporaryDir &root, int length)
{
    const int padding = length - kSocketPathPastRuntimeFolder - int(QFile::encodeName(root.path()).size()) - 1;
    return padding > 0 ? root.filePath(QString(padding, QLatin1Char('r'))) : QString();
}

struct SingleInstanceFixture : HostProcessFixture {
    SingleInstanceFixture() : HostProcessFixture(QStringLiteral(STAGEQUIRE_LINK_PROBE)) {}

    QProcess &startPrimary(const QStringList &arguments = {})
    {
        QProcess &primary = start(arguments);
        EXPECT_EQ(nextLine(primary), QStringLiteral("ready"));
        return primary;
    }

};
} // namespace

TEST_F(SingleInstanceFixture, ASecondStartHandsItsLinksToTheRunningOneInOrderAndExits)
{
    QProcess &primary = startPrimary();
    EXPECT_EQ(nextLine(primary), QStringLiteral("initial"));

    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QProcess &second = start({QStringLiteral("b.cho"), QStringLiteral("https://stagequire.example/join/ABC123"),
                              QStringLiteral("stagequire://stagequire.example/join/XYZ789")},
                             elsewhere);
    ASSERT_TRUE(exitsWith(second, 0)) << second.readAllStandardError().toStdString();
    QProcess &third = start({QStringLiteral("https://stagequire.example/join/T1"), QStringLiteral("https://stagequire.example/join/T2")});
    ASSERT_TRUE(exitsWith(third, 0));

    const QString bFile = QUrl::fromLocalFile(QDir(elsewhere).filePath(QStringLiteral("b.cho"))).toString();
    EXPECT_EQ(lines(primary, 5), (QStringList{QStringLiteral("link ") + bFile,
                                              QStringLiteral("link https://stagequire.example/join/ABC123"),
                                              QStringLiteral("link stagequire://stagequire.example/join/XYZ789"),
                                              QStringLiteral("link https://stagequire.example/join/T1"),
                                              QStringLiteral("link https://stagequire.example/join/T2")}));
}

TEST_F(SingleInstanceFixture, AfterTheRunningOneIsKilledTheNextStartRunsAndStopsOnSigterm)
{
    QProcess &crashed = startPrimary();
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(kStartMs));

    QProcess &next = startPrimary({QStringLiteral("https://x.example/first")});
    EXPECT_EQ(nextLine(next), QStringLiteral("initial https://x.example/first"));
    ::kill(pid_t(next.processId()), SIGTERM);
    EXPECT_TRUE(exitsWith(next, 0));
}

TEST_F(SingleInstanceFixture, TenStartsAtOnceGiveOnePrimaryAndEveryLinkOnce)
{
    for (int i = 0; i < 10; ++i)
        start({QStringLiteral("https://x.example/%1").arg(i)});
    const auto finished = [this] {
        return std::count_if(processes.begin(), processes.end(), [](const auto &p) { return p->state() == QProcess::NotRunning; });
    };
    ASSERT_TRUE(processEventsUntil([&] { return finished() >= 9; }, kStartMs));
    QProcess *primary = nullptr;
    int handedOff = 0;
    for (auto &process : processes) {
        if (process->state() == QProcess::NotRunning) {
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
            ++handedOff;
        } else {
            EXPECT_EQ(primary, nullptr) << "two primaries";
            primary = process.get();
        }
    }
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(handedOff, 9);
    QStringList received = lines(*primary, 11);
    EXPECT_EQ(received.takeFirst(), QStringLiteral("ready"));
    QStringList links;
    for (const QString &line : received)
        links << line.section(QLatin1Char(' '), 1);
    links.sort();
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("https://x.example/%1").arg(i);
    EXPECT_EQ(links, expected);
}

TEST_F(SingleInstanceFixture, GarbageAndFloodsAreDroppedAndTheRunningOneKeepsServing)
{
    QProcess &primary = startPrimary();
    EXPECT_EQ(nextLine(primary), QStringLiteral("initial"));
    const QString socket = socketPath();
    ASSERT_FALSE(socket.isEmpty());

    // Another program's bytes, then a well-formed flood past the limit of 1 MiB.
    const QByteArray flood = handoff::encode(QStringList(handoff::kMaxLinks, QString(handoff::kMaxLinkBytes, QLatin1Char('a'))));
    for (const QByteArray &payload : {QByteArrayLiteral("hello, anyone there?"), flood}) {
        QLocalSocket raw;
        raw.connectToServer(socket);
        ASSERT_TRUE(raw.waitForConnected(kStartMs));
        raw.write(payload);
        raw.waitForBytesWritten(kStartMs);
        EXPECT_TRUE(raw.state() == QLocalSocket::UnconnectedState || raw.waitForDisconnected(kStartMs))
            << "the running one closes the connection";
        EXPECT_FALSE(raw.readAll().contains("SQOK"));
    }

    QProcess &second = start({QStringLiteral("https://x.example/after")});
    ASSERT_TRUE(exitsWith(second, 0));
    EXPECT_EQ(nextLine(primary), QStringLiteral("link https://x.example/after"));

    // Only their owner may enter the folder or connect to the socket.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(socketFolder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(SingleInstanceFixture, AFolderOpenToOthersIsMadePrivateBeforeUse)
{
    ASSERT_TRUE(QDir().mkpath(socketFolder()));
    ASSERT_EQ(::chmod(QFile::encodeName(socketFolder()).constData(), 0777), 0);
    startPrimary();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(socketFolder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The instance's lock lives with its library: a start whose socket would go elsewhere (no runtime
// folder in its environment) still finds the instance running over the same data folder.
TEST_F(SingleInstanceFixture, StartsWithAndWithoutARuntimeFolderShareTheOneInstanceOfTheirLibrary)
{
    QProcess &primary = startPrimary();
    EXPECT_EQ(nextLine(primary), QStringLiteral("initial"));

    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    QProcess &second = start({QStringLiteral("https://x.example/without-runtime-folder")});
    ASSERT_TRUE(exitsWith(second, 0)) << "a second instance over the library: " << second.readAllStandardError().toStdString();
    EXPECT_EQ(nextLine(primary), QStringLiteral("link https://x.example/without-runtime-folder"));
}

// Without a runtime folder and with a home folder whose cache lies too deep for a socket's
// address, the instance still listens, and the next start hands over to it.
TEST_F(SingleInstanceFixture, AStartWithoutARuntimeFolderAndWithALongHomeRunsAndServes)
{
    const QString home = root.filePath(QString(120, QLatin1Char('h')));
    ASSERT_TRUE(QDir().mkpath(home));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home).filePath(QStringLiteral(".cache")));
    QProcess &primary = startPrimary();
    EXPECT_EQ(nextLine(primary), QStringLiteral("initial")) << primary.readAllStandardError().toStdString();

    QProcess &second = start({QStringLiteral("https://x.example/long-home")});
    ASSERT_TRUE(exitsWith(second, 0)) << second.readAllStandardError().toStdString();
    EXPECT_EQ(nextLine(primary), QStringLiteral("link https://x.example/long-home"));
    // A stop that closes the server takes its socket out of the shared folder.
    ::kill(pid_t(primary.processId()), SIGTERM);
    EXPECT_TRUE(exitsWith(primary, 0));
}

// A start that cannot listen (a folder stands where its socket goes) says why and exits with 1,
// never by an abort (which its font listing, still starting as the application object went,
// caused in about a third of such starts).
TEST_F(SingleInstanceFixture, AStartThatCannotListenSaysWhyAndExits)
{
    const QString data = root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(data).canonicalFilePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    ASSERT_TRUE(QDir().mkpath(QDir(socketFolder()).filePath(QString::fromLatin1(key) + QStringLiteral(".sock"))));
    ASSERT_EQ(::chmod(QFile::encodeName(socketFolder()).constData(), 0700), 0);
    for (int i = 0; i < 3; ++i) {
        QProcess &start = HostProcessFixture::start({});
        ASSERT_TRUE(exitsWith(start, 1)) << "exit status " << start.exitStatus() << ", code " << start.exitCode();
        EXPECT_THAT(start.readAllStandardError().toStdString(), ::testing::HasSubstr("stagequire: QLocalServer::listen"));
    }
}

// Whatever the length of the socket path in the runtime folder, the instance listens: in that
// folder while Qt can listen there, else in the short folder after it.
TEST(InstancePlace, TheInstanceListensAtEveryLengthOfItsSocketPath)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString shortFolder = root.filePath(QStringLiteral("s"));
    for (int length = 100; length <= 110; ++length) {
        SCOPED_TRACE(length);
        const QString runtime = runtimeFolderFor(root, length);
        ASSERT_FALSE(runtime.isEmpty()) << "the temporary folder's path is too long for this length";
        const QString inRuntime = QDir(runtime).filePath(QStringLiteral("stagequire"));
        QString error;
        const auto place = instancePlace({inRuntime, shortFolder}, root.filePath(QStringLiteral("data")), &error);
        ASSERT_TRUE(place) << error.toStdString();
        const QString fileName = QFileInfo(place->socketPath).fileName();
        ASSERT_EQ(QFile::encodeName(QDir(inRuntime).filePath(fileName)).size(), length);
        EXPECT_EQ(QFileInfo(place->socketPath).path(), length <= kLongestListenableSocketPath ? inRuntime : shortFolder);
        LinkServer server([](const QStringList &) {});
        EXPECT_TRUE(server.listen(place->socketPath, &error)) << error.toStdString();
    }
}

// A start over a runtime folder whose socket path is one byte short of the address's size runs
// and serves the next start.
TEST_F(SingleInstanceFixture, AStartWhoseSocketPathIsOneByteShortOfTheAddressRunsAndServes)
{
    const QString runtime = runtimeFolderFor(root, kLongestListenableSocketPath + 1);
    ASSERT_FALSE(runtime.isEmpty());
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess &primary = startPrimary();
    EXPECT_EQ(nextLine(primary), QStringLiteral("initial")) << primary.readAllStandardError().toStdString();

    QProcess &second = start({QStringLiteral("https://x.example/long-runtime")});
    ASSERT_TRUE(exitsWith(second, 0)) << second.readAllStandardError().toStdString();
    EXPECT_EQ(nextLine(primary), QStringLiteral("link https://x.example/long-runtime"));
    // Its stop takes the socket out of the shared short folder.
    ::kill(pid_t(primary.processId()), SIGTERM);
    EXPECT_TRUE(exitsWith(primary, 0));
}
