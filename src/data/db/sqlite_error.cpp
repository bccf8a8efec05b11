#include "data/db/sqlite_error.h"

SqliteError::SqliteError(int code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}
