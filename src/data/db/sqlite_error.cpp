/*
 * Carries SQLite failures as exceptions and tells damage apart from other errors.
 */
#include "data/db/sqlite_error.h"

#include <sqlite3.h>

SqliteError::SqliteError(int code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

bool isDamagedDatabase(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SqliteError &sqlite) {
        // The low byte is the primary code: extended 267 gives 11, SQLITE_CORRUPT.
        const int primary = sqlite.code() & 0xFF;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    } catch (...) {
        return false;
    }
}
