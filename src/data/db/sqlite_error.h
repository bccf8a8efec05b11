#pragma once

#include <QString>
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
