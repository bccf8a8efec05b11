#pragma once

#include "data/db/app_database.h"
#include "data/repository/watched.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// An in-memory library on virtual time, with raw statements for setting up and checking rows.
struct LibraryFixture : ::testing::Test {
    VirtualClock clock{1'700'000'000'000};
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);

    qint64 seconds() const { return clock.nowUtcSeconds(); }

    void exec(const TableSet &tables, const QString &sql, const SqlArgs &args = {})
    {
        awaitTask(database->run([tables, sql, args](DbSession &session) { session.write(tables, sql, args); }));
    }

    // The first column of the first row; a null SqlValue when there is no row.
    SqlValue value(const QString &sql, const SqlArgs &args = {})
    {
        return awaitTask(database->run([sql, args](DbSession &session) { return session.queryValue(sql, args).value_or(SqlValue()); }));
    }

    qint64 integer(const QString &sql, const SqlArgs &args = {}) { return std::get<qint64>(value(sql, args).variant()); }
    QString text(const QString &sql, const SqlArgs &args = {}) { return std::get<QString>(value(sql, args).variant()); }

    // Lets every watched query that a finished write started run to its end.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            awaitTask(database->run([](DbSession &) {}));
            processPendingEvents();
        }
    }
};

// Every value a watched stream emits, in order.
template<typename T>
class Emissions {
public:
    explicit Emissions(WatchedPtr<T> stream) : m_stream(std::move(stream))
    {
        m_subscription = m_stream->subscribe([this](const T &value) { m_values.push_back(value); });
    }

    std::size_t count() const { return m_values.size(); }
    const T &last() const { return m_values.back(); }
    const std::vector<T> &all() const { return m_values; }

private:
    WatchedPtr<T> m_stream;
    std::vector<T> m_values;
    Subscription m_subscription;
};
