#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// A failure reported by SQLite, with its result code and message.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const QString &message);
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

// Whether the error says the library file itself is damaged: SQLite found it malformed, or no
// database at all.
bool isDamagedDatabase(const std::exception_ptr &error);
