/*
 * Tests how the data directory is resolved and how AppDatabase opens, runs statements, nests
 * transactions and feeds watched queries. Statements go to a worker thread while the test thread
 * waits in awaitTask, or in waitFor when a result arrives as an event without a task to await.
 * Most database tests start from an in-memory library that already holds two settings rows, so
 * expected counts are 2 plus the rows a test has committed. Watched queries are checked by two
 * measures: what subscribers received, and how often the query ran.
 */
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "data/db/app_database.h"
#include "data/db/data_directory.h"
#include "data/db/sqlite_error.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Stands in for the process environment and the platform's support folder. The counter, when
// given, rises each time the environment is read, and must outlive the DataDirectory.
DataDirectory dataDirectoryWith(QHash<QString, QString> environment, QString appSupport, int *resolutions = nullptr)
{
    return DataDirectory(
        [environment, resolutions] {
            if (resolutions)
                ++*resolutions;
            return environment;
        },
        [appSupport] { return appSupport; });
}

// Runs the event loop until the condition holds (worker results arrive as events).
bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // Asked once more after the loop, so a condition met just as the 5 seconds run out still
    // counts.
    return condition();
}

// The table name is joined into the SQL because a name cannot be bound. COUNT(*) yields one row
// even for an empty table, so at(0) holds.
qint64 countRows(AppDatabase &database, const QString &table)
{
    return awaitTask(database.run([table](DbSession &session) {
        return session.select("SELECT COUNT(*) FROM " + table, {}, [](const SqlRow &row) { return row.integer(0); }).at(0);
    }));
}

// The value "v" marks the rows a test added, so a query can tell them from those of the open
// sequence. A key used twice breaks the primary key.
void insertSetting(DbSession &session, const QString &key)
{
    session.write({"settings"}, "INSERT INTO settings (key, value) VALUES (?, ?)", {key, "v"});
}

// The clock is declared before the database, so it is built first and destroyed last, and the
// database can refer to it all its life.
struct Fixture : ::testing::Test {
    VirtualClock clock;
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
};

} // namespace

TEST(DataDirectoryResolution, UsesTheVariableVerbatimElseTheSupportDirectory)
{
    QTemporaryDir dir;
    const QString nested = dir.filePath("a/b/c");
    // None of the three nested levels exists yet; resolving the directory has to create them all.
    DataDirectory fromVariable = dataDirectoryWith({{"STAGEQUIRE_DATA_DIR", nested}}, dir.filePath("support"));
    EXPECT_EQ(awaitTask(fromVariable.dataDirectory()), nested);
    EXPECT_TRUE(QDir(nested).exists());
    EXPECT_EQ(awaitTask(fromVariable.databasePath()), nested + "/stagequire.sqlite");
    EXPECT_FALSE(awaitTask(fromVariable.isPortableMode()));

    // A variable that is set but empty counts as unset, so the support directory is taken.
    DataDirectory emptyVariable = dataDirectoryWith({{"STAGEQUIRE_DATA_DIR", ""}}, dir.filePath("support"));
    EXPECT_EQ(awaitTask(emptyVariable.dataDirectory()), dir.filePath("support"));
    EXPECT_TRUE(QDir(dir.filePath("support")).exists());
}

TEST(DataDirectoryResolution, ResolvesOnceAndKeepsAFailure)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    int resolutions = 0;
    // A directory cannot be made below a regular file, so this path fails whatever the user's
    // rights.
    DataDirectory failing = dataDirectoryWith({{"STAGEQUIRE_DATA_DIR", dir.filePath("file/sub")}}, dir.path(), &resolutions);
    EXPECT_THROW(awaitTask(failing.dataDirectory()), StateError);
    EXPECT_THROW(awaitTask(failing.databasePath()), StateError);
    // Two calls failed but the environment was read once: the second call got the stored failure.
    EXPECT_EQ(resolutions, 1);

    DataDirectory noSupport = dataDirectoryWith({}, QString());
    EXPECT_THROW(awaitTask(noSupport.dataDirectory()), StateError);

    DataDirectory once = dataDirectoryWith({}, dir.filePath("x"), &resolutions);
    awaitTask(once.dataDirectory());
    awaitTask(once.databasePath());
    // The counter carries on from 1, so 2 means a single new resolution served both calls.
    EXPECT_EQ(resolutions, 2);
}

TEST(LazyConnection, TouchesNothingUntilTheFirstStatement)
{
    QTemporaryDir dir;
    const QString dataDir = dir.filePath("data");
    VirtualClock clock;
    DataDirectory dataDirectory = dataDirectoryWith({{"STAGEQUIRE_DATA_DIR", dataDir}}, QString());
    {
        // Connecting and closing without a statement must leave no trace, not even the folder.
        auto database = AppDatabase::connect(dataDirectory, clock);
        awaitTask(database->close());
    }
    EXPECT_FALSE(QDir(dataDir).exists());

    auto database = AppDatabase::connect(dataDirectory, clock);
    // Two statements sent together wait for one open, then both run.
    auto first = database->run([](DbSession &session) { insertSetting(session, "a"); });
    auto second = database->run([](DbSession &session) { insertSetting(session, "b"); });
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    EXPECT_TRUE(QFile::exists(dataDir + "/stagequire.sqlite"));
    // Two rows from the open sequence, plus "a" and "b".
    EXPECT_EQ(countRows(*database, "settings"), 4);
    awaitTask(database->close());
    // A statement sent after close fails with StateError and does not open the file again.
    EXPECT_THROW(awaitTask(database->run([](DbSession &) {})), StateError);
}

TEST(LazyConnection, UnresolvableDirectoryFailsEveryStatement)
{
    VirtualClock clock;
    DataDirectory dataDirectory = dataDirectoryWith({}, QString());
    auto database = AppDatabase::connect(dataDirectory, clock);
    // Asked twice, since a failed open must fail the later statements as well and not just the one
    // that triggered it.
    EXPECT_THROW(awaitTask(database->run([](DbSession &) {})), StateError);
    EXPECT_THROW(awaitTask(database->run([](DbSession &) {})), StateError);
}

TEST_F(Fixture, InMemoryLibraryRunsTheOpenSequenceOnOneWorkerThread)
{
    EXPECT_EQ(countRows(*database, "settings"), 2);
    std::set<QThread *> threads;
    for (int i = 0; i < 3; ++i)
        threads.insert(awaitTask(database->run([](DbSession &) { return QThread::currentThread(); })));
    EXPECT_EQ(threads.size(), 1u);
    // The worker must not be the application's own thread, where a slow statement would hold up
    // the event loop.
    EXPECT_NE(*threads.begin(), QCoreApplication::instance()->thread());
}

TEST_F(Fixture, TransactionsRollBackWholeAndNestThroughSavepoints)
{
    // The exception thrown on the worker reaches the awaiting side with its own type, after the
    // insert is undone.
    EXPECT_THROW(awaitTask(database->transaction([](DbSession &session) {
                     insertSetting(session, "gone");
                     throw ArgumentError("stop");
                 })),
                 ArgumentError);
    EXPECT_EQ(countRows(*database, "settings"), 2);

    awaitTask(database->transaction([](DbSession &session) {
        insertSetting(session, "outer");
        // The clash is caught outside the inner transaction, so its savepoint rolls back whole:
        // "inner" goes although its own insert worked, while "outer" from before the savepoint
        // stays.
        try {
            session.transaction([&] {
                insertSetting(session, "inner");
                insertSetting(session, "outer"); // primary key clash
            });
        } catch (const SqliteError &) {
        }
        // After a savepoint has rolled back, the outer transaction still takes a new one and
        // commits it.
        session.transaction([&] { insertSetting(session, "kept"); });
    }));
    const auto keys = awaitTask(database->run([](DbSession &session) {
        return session.select("SELECT key FROM settings WHERE value = 'v' ORDER BY key", {}, [](const SqlRow &row) { return row.text(0); });
    }));
    EXPECT_EQ(keys, (std::vector<QString>{"kept", "outer"}));
}

TEST_F(Fixture, StatementsBindValuesAndNamesStayPlain)
{
    // As a bound value this text is stored as a plain key, and the count goes from 2 to 3.
    const QString hostile = "x'); DROP TABLE settings; --";
    awaitTask(database->run([hostile](DbSession &session) { insertSetting(session, hostile); }));
    EXPECT_EQ(countRows(*database, "settings"), 3);
    // The name of a written table is checked as well; the following count shows that the DELETE
    // did not take effect.
    EXPECT_THROW(awaitTask(database->run([](DbSession &session) {
                     session.write({"settings; DROP TABLE songs"}, "DELETE FROM settings");
                 })),
                 ArgumentError);
    EXPECT_EQ(countRows(*database, "settings"), 3);
}

TEST_F(Fixture, WatchedQueryEmitsOnSubscribeAndAfterCommitsToItsTables)
{
    // Counts runs of the query apart from emissions. It is atomic because the worker raises it
    // while the test thread reads it, and shared so that the query keeps it alive.
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto watched = database->watch({"settings"}, [runs](DbSession &session) {
        ++*runs;
        return session.select("SELECT key FROM settings ORDER BY key", {}, [](const SqlRow &row) { return row.text(0); }).size();
    });
    std::vector<std::size_t> seen;
    Subscription subscription = watched->subscribe([&](const std::size_t &count) { seen.push_back(count); });
    ASSERT_TRUE(waitFor([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.back(), 2u);

    awaitTask(database->run([](DbSession &session) { insertSetting(session, "a"); }));
    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), 3u);

    // Writes to other tables, and rolled-back writes, do not re-run it.
    const int runsBefore = *runs;
    awaitTask(database->run([](DbSession &session) {
        session.write({"songs"}, "INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by) VALUES ('s', 'b', 't', 'a', 1, 'u')");
    }));
    EXPECT_THROW(awaitTask(database->transaction([](DbSession &session) {
                     insertSetting(session, "b");
                     throw StateError("no");
                 })),
                 StateError);
    // An empty statement gives the worker another turn before the runs are compared, so that a
    // wrongly started run has a chance to show.
    awaitTask(database->run([](DbSession &) {}));
    EXPECT_EQ(*runs, runsBefore);

    // A late subscriber gets the current result at once.
    std::vector<std::size_t> late;
    Subscription lateSubscription = watched->subscribe([&](const std::size_t &count) { late.push_back(count); });
    // Checked without waiting: the stored value is delivered inside the subscribe call.
    EXPECT_EQ(late, std::vector<std::size_t>{3});
    lateSubscription.release();

    // Once its subscribers are gone it stops re-running.
    subscription.release();
    awaitTask(database->run([](DbSession &session) { insertSetting(session, "c"); }));
    awaitTask(database->run([](DbSession &session) { insertSetting(session, "d"); }));
    awaitTask(database->run([](DbSession &) {}));
    // Deliveries still pending are let through first, so that a late emission would show in the
    // counts below.
    processPendingEvents();
    EXPECT_EQ(*runs, runsBefore);
    EXPECT_EQ(seen.size(), 2u);

    // Its last result is stale then: a new subscriber gets the result of a new run, not 3.
    std::vector<std::size_t> again;
    Subscription againSubscription = watched->subscribe([&](const std::size_t &count) { again.push_back(count); });
    ASSERT_TRUE(waitFor([&] { return !again.empty(); }));
    // Two initial rows plus "a", "c" and "d"; "b" was rolled back.
    EXPECT_EQ(again, std::vector<std::size_t>{5});

    // One who comes between a write and its run waits for that run.
    awaitTask(database->run([](DbSession &session) { insertSetting(session, "e"); }));
    std::vector<std::size_t> between;
    Subscription betweenSubscription = watched->subscribe([&](const std::size_t &count) { between.push_back(count); });
    ASSERT_TRUE(waitFor([&] { return !between.empty(); }));
    EXPECT_EQ(between, std::vector<std::size_t>{6});
}

TEST_F(Fixture, WatchedQueryTellsItsSubscribersWhenItsStatementFails)
{
    // Turned on and off by the test thread and read by the query on the worker, hence atomic.
    auto failing = std::make_shared<std::atomic<bool>>(false);
    auto watched = database->watch({"settings"}, [failing](DbSession &session) {
        if (*failing)
            session.query("SELECT * FROM no_such_table", {}, [](const SqlRow &) {});
        return session.select("SELECT key FROM settings", {}, [](const SqlRow &row) { return row.text(0); }).size();
    });
    std::vector<QString> unhandled;
    // The hook is shared by the whole process, so the previous one is kept and put back at the
    // end.
    const UnhandledErrorHook previous =
        setUnhandledErrorHook([&](const QString &, std::exception_ptr error) { unhandled.push_back(describeException(error)); });

    std::vector<std::size_t> seen;
    std::vector<QString> errors;
    Subscription subscription = watched->subscribe([&](const std::size_t &count) { seen.push_back(count); },
                                                   [&](std::exception_ptr error) { errors.push_back(describeException(error)); });
    auto owner = std::make_unique<QObject>();
    std::vector<std::size_t> ownerSeen;
    std::vector<QString> ownerErrors;
    watched->subscribe(owner.get(), [&](const std::size_t &count) { ownerSeen.push_back(count); },
                       [&](std::exception_ptr error) { ownerErrors.push_back(describeException(error)); });
    ASSERT_TRUE(waitFor([&] { return seen.size() == 1 && ownerSeen.size() == 1; }));

    *failing = true;
    // The insert itself commits; it is the re-run of the query that fails. The row therefore
    // counts in later results.
    awaitTask(database->run([](DbSession &session) { insertSetting(session, "a"); }));
    ASSERT_TRUE(waitFor([&] { return errors.size() == 1 && ownerErrors.size() == 1; }));
    EXPECT_TRUE(errors.front().contains("no_such_table")) << errors.front().toStdString();
    EXPECT_EQ(seen.size(), 1u) << "a failed run emits no value";
    // Both subscribers have an error callback, so nothing is left for the hook.
    EXPECT_TRUE(unhandled.empty());

    // A subscriber without an error callback leaves the failure to the hook; the last good
    // result stays current for late subscribers, and a later good run emits again.
    std::vector<std::size_t> late;
    Subscription lateSubscription = watched->subscribe([&](const std::size_t &count) { late.push_back(count); });
    // The table holds 3 rows by now, but the last run that succeeded counted 2.
    EXPECT_EQ(late, std::vector<std::size_t>{2});
    // With the owner gone before the next failure, two subscribers remain: one takes the error
    // itself and the late one leaves it to the hook.
    owner.reset();
    awaitTask(database->run([](DbSession &session) { insertSetting(session, "b"); }));
    ASSERT_TRUE(waitFor([&] { return errors.size() == 2; }));
    EXPECT_EQ(unhandled.size(), 1u);
    EXPECT_EQ(ownerErrors.size(), 1u) << "ended with its owner";

    *failing = false;
    awaitTask(database->run([](DbSession &session) { insertSetting(session, "c"); }));
    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    // Two initial rows plus "a", "b" and "c", of which the first two were written while the query
    // failed.
    EXPECT_EQ(seen.back(), 5u);
    EXPECT_EQ(late.back(), 5u);
    EXPECT_EQ(errors.size(), 2u);
    // The hook holds a reference to the local vector, so it has to be replaced before the test
    // returns.
    setUnhandledErrorHook(previous);
}

TEST_F(Fixture, WatchedQueryEndsWithItsOwnerObject)
{
    auto watched = database->watch({"settings"}, [](DbSession &session) {
        return session.select("SELECT key FROM settings", {}, [](const SqlRow &row) { return row.text(0); }).size();
    });
    int emissions = 0;
    auto owner = std::make_unique<QObject>();
    watched->subscribe(owner.get(), [&](const std::size_t &) { ++emissions; });
    ASSERT_TRUE(waitFor([&] { return emissions == 1; }));
    owner.reset();
    // The subscription is gone as soon as the owner is destroyed, with no event processed in
    // between.
    EXPECT_EQ(watched->subscriberCount(), 0u);
    awaitTask(database->run([](DbSession &session) { insertSetting(session, "a"); }));
    awaitTask(database->run([](DbSession &) {}));
    processPendingEvents();
    EXPECT_EQ(emissions, 1);
}
