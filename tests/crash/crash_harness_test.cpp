// Kills operations part way, as a power cut or the OOM killer would, and checks the library at
// the next start: the test program runs itself as a child that does one operation, and the
// child dies by SIGKILL before a seeded step. A run that is not killed counts the steps; odd
// seeds then kill before one of the writes SQLite makes, even seeds before a file takes its name
// (a file saved whole, a restored file moved in), each chosen by the seed.
//
//   STAGEQUIRE_CRASH_SEEDS=1-500 build-test/tests/crash/test_crash_harness --gtest_filter='*/restore'

#include "crash_operations.h"
#include "kill_switch.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

const char *const kChildOperation = "STAGEQUIRE_CRASH_OPERATION";
const char *const kChildFolder = "STAGEQUIRE_CRASH_FOLDER";
const char *const kChildKillAt = "STAGEQUIRE_CRASH_KILL_AT";
const char *const kChildTest = "--gtest_filter=CrashChild.RunsTheOperationItIsGiven";

// CI's seeds for each operation; more by hand through STAGEQUIRE_CRASH_SEEDS.
constexpr int kCiSeeds = 5;

std::vector<std::unique_ptr<CrashOperation>> operations()
{
    std::vector<std::unique_ptr<CrashOperation>> all;
    all.push_back(seedingOperation());
    all.push_back(folderImportOperation());
    all.push_back(restoreOperation(false));
    all.push_back(restoreOperation(true));
    all.push_back(backupOperation());
    all.push_back(syncBatchOperation());
    all.push_back(exportOperation());
    return all;
}

std::unique_ptr<CrashOperation> operationNamed(const QString &name)
{
    for (std::unique_ptr<CrashOperation> &operation : operations()) {
        if (operation->name() == name)
            return std::move(operation);
    }
    return nullptr;
}

QString stepsFile(const LibraryFolder &folder)
{
    return QDir(folder.path).filePath(QStringLiteral("steps"));
}

// "1-200", "7" or "3,9,12"; CI's when the variable is not set.
std::vector<int> seeds()
{
    const QString text = qEnvironmentVariable("STAGEQUIRE_CRASH_SEEDS");
    std::vector<int> out;
    if (text.isEmpty()) {
        for (int seed = 1; seed <= kCiSeeds; ++seed)
            out.push_back(seed);
        return out;
    }
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.split(QLatin1Char('-'));
        const int first = range.first().toInt();
        const int last = range.last().toInt();
        for (int seed = first; seed <= last; ++seed)
            out.push_back(seed);
    }
    return out;
}

// Where a seed kills: odd seeds at a write of SQLite, even ones where a file takes its name, when
// the run makes steps of both kinds.
KillPoint killPointFor(int seed, const StepCounts &steps)
{
    quint64 z = quint64(seed) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    const bool named = steps.filesNamed > 0 && (seed % 2 == 0 || steps.sqliteWrites == 0);
    const qint64 count = named ? steps.filesNamed : steps.sqliteWrites;
    return {named ? StepKind::fileNamed : StepKind::sqliteWrite, 1 + qint64(z % quint64(count))};
}

QString describe(const KillPoint &point)
{
    return QStringLiteral("%1 %2").arg(point.kind == StepKind::fileNamed ? QStringLiteral("file") : QStringLiteral("write")).arg(point.step);
}

KillPoint parseKillPoint(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return {};
    return {parts[0] == QLatin1String("file") ? StepKind::fileNamed : StepKind::sqliteWrite, parts[1].toLongLong()};
}

void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

struct ChildEnd {
    bool killed = false;
    int exitCode = -1;
};

// Runs the operation in a child process over the folder; its output goes to child.log there.
ChildEnd runChild(const QString &operation, const LibraryFolder &folder, const KillPoint &killAt)
{
    std::vector<QByteArray> variables;
    for (char **variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    variables.push_back(QByteArray(kChildOperation) + '=' + operation.toUtf8());
    variables.push_back(QByteArray(kChildFolder) + '=' + QFile::encodeName(folder.path));
    variables.push_back(QByteArray(kChildKillAt) + '=' + describe(killAt).toUtf8());
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    QByteArray filter(kChildTest);
    char *argv[] = {program.data(), filter.data(), nullptr};

    const QByteArray log = QFile::encodeName(QDir(folder.path).filePath(QStringLiteral("child.log")));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ChildEnd end;
    if (spawned != 0) {
        ADD_FAILURE() << "couldn't start the child: " << spawned;
        return end;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

LibraryAt readAfterRestart(CrashOperation &operation, const LibraryFolder &folder)
{
    operation.restart(folder);
    VirtualClock clock;
    const std::unique_ptr<AppDatabase> database = folder.open(clock);
    LibraryAt library{folder, readLibraryState(*database, folder)};
    awaitTask(database->close());
    return library;
}

class CrashHarness : public ::testing::TestWithParam<QString> {};

} // namespace

// The child: the operation the harness names, over its folder, until it ends or is killed.
TEST(CrashChild, RunsTheOperationItIsGiven)
{
    const QString name = qEnvironmentVariable(kChildOperation);
    if (name.isEmpty())
        GTEST_SKIP() << "runs only as a child of the crash harness";
    const std::unique_ptr<CrashOperation> operation = operationNamed(name);
    ASSERT_TRUE(operation);
    const LibraryFolder folder{qEnvironmentVariable(kChildFolder)};
    armKillSwitch(parseKillPoint(qEnvironmentVariable(kChildKillAt)));
    operation->run(folder);
    const StepCounts counted = killSwitchSteps();
    QFile steps(stepsFile(folder));
    ASSERT_TRUE(steps.open(QIODevice::WriteOnly));
    steps.write(QByteArray::number(counted.sqliteWrites) + ' ' + QByteArray::number(counted.filesNamed));
}

TEST_P(CrashHarness, AnOperationKilledAtAnyStepHappenedWholeOrNotAtAllAfterTheNextStart)
{
    const std::unique_ptr<CrashOperation> operation = operationNamed(GetParam());
    ASSERT_TRUE(operation);
    const std::vector<int> chosen = seeds();
    if (chosen.empty())
        GTEST_SKIP() << "not among CI's operations; STAGEQUIRE_CRASH_SEEDS runs it";
    QTemporaryDir temp;
    // Any failure, a leak in a child included, keeps the folders with the children's output.
    const auto keepOnFailure = qScopeGuard([&temp] {
        if (::testing::Test::HasFailure())
            temp.setAutoRemove(false);
    });
    const LibraryFolder prepared{QDir(temp.path()).filePath(QStringLiteral("prepared"))};
    QDir().mkpath(prepared.path);
    operation->prepare(prepared);
    VirtualClock clock;
    std::unique_ptr<AppDatabase> database = prepared.open(clock);
    const LibraryAt before{prepared, readLibraryState(*database, prepared)};
    awaitTask(database->close());

    const LibraryFolder whole{QDir(temp.path()).filePath(QStringLiteral("whole"))};
    copyFolder(prepared.path, whole.path);
    const ChildEnd wholeRun = runChild(operation->name(), whole, KillPoint{});
    ASSERT_EQ(wholeRun.exitCode, 0) << "see " << whole.path.toStdString() << "/child.log";
    QFile stepsRead(stepsFile(whole));
    ASSERT_TRUE(stepsRead.open(QIODevice::ReadOnly));
    const QList<QByteArray> counted = stepsRead.readAll().split(' ');
    ASSERT_EQ(counted.size(), 2);
    const StepCounts steps{counted[0].toLongLong(), counted[1].toLongLong()};
    ASSERT_GT(steps.sqliteWrites + steps.filesNamed, 0);
    const LibraryAt after = readAfterRestart(*operation, whole);
    ASSERT_EQ(after.state.integrity, QStringLiteral("ok"));
    ASSERT_EQ(after.state.rowsWithoutTheirFile, QStringList());

    for (const int seed : chosen) {
        const KillPoint killAt = killPointFor(seed, steps);
        SCOPED_TRACE(QStringLiteral("%1 seed %2: killed before %3 of %4 writes and %5 files")
                         .arg(operation->name())
                         .arg(seed)
                         .arg(describe(killAt))
                         .arg(steps.sqliteWrites)
                         .arg(steps.filesNamed)
                         .toStdString());
        const LibraryFolder folder{QDir(temp.path()).filePath(QStringLiteral("seed-%1").arg(seed))};
        copyFolder(prepared.path, folder.path);
        const ChildEnd end = runChild(operation->name(), folder, killAt);
        // A run may take a few steps fewer than the counted one; it then ends whole.
        EXPECT_TRUE(end.killed || end.exitCode == 0) << "see " << folder.path.toStdString() << "/child.log";

        const LibraryAt now = readAfterRestart(*operation, folder);
        EXPECT_EQ(now.state.integrity, QStringLiteral("ok"));
        EXPECT_EQ(now.state.rowsWithoutTheirFile, QStringList()) << "rows whose file is missing";
        operation->expectWholeOrNothing(before, after, now);
        if (!HasFailure())
            QDir(folder.path).removeRecursively();
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashHarness,
                         ::testing::Values(QStringLiteral("seeding"), QStringLiteral("folder import"), QStringLiteral("restore"),
                                           QStringLiteral("cloud restore"), QStringLiteral("backup"), QStringLiteral("sync batch"),
                                           QStringLiteral("export")),
                         [](const auto &info) {
                             QString name = info.param;
                             return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
                         });
