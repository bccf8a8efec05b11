/*
 * Compares stored text with the decoders through a lookup from table name to column checks. Each
 * check takes one SqlValue and reports a bad one by throwing DecodeError, and its decoded result
 * is dropped. checkRestoredRows builds one SELECT from the lookup entry, runs the checks on every
 * row it yields, and turns the first DecodeError into a StateError that adds the table, row and
 * column.
 */
#include "db/snapshot/restored_row_check.h"

#include "common/errors.h"
#include "common/json.h"
#include "db/db_session.h"
#include "db/records/decode_error.h"
#include "db/files/song_file_io.h"
#include "db/records/membership_role.h"
#include "db/records/note_visibility.h"
#include "db/records/json_codec.h"
#include "db/sql_identifier.h"

#include <QHash>
#include <functional>

namespace {

using ColumnCheck = std::function<void(const SqlValue &)>;

// get_if returns a null pointer for NULL or a number, so these become a DecodeError, the one
// exception type the row loop translates.
QString textOf(const SqlValue &value)
{
    const auto *text = std::get_if<QString>(&value.variant());
    if (!text)
        throw DecodeError(QStringLiteral("not text"));
    return *text;
}

Json jsonOf(const SqlValue &value)
{
    const auto *text = std::get_if<QString>(&value.variant());
    if (!text)
        throw DecodeError(QStringLiteral("not JSON text"));
    // Whatever standard exception the parser raises is narrowed to DecodeError, so the message can
    // still name the row.
    try {
        return parseJson(*text);
    } catch (const std::exception &) {
        throw DecodeError(QStringLiteral("malformed JSON"));
    }
}

void tags(const SqlValue &value)
{
    JsonCodec::decodeTags(textOf(value));
}

void entries(const SqlValue &value)
{
    JsonCodec::decodeEntries(textOf(value));
}

// NULL means no base and passes before jsonOf could refuse it. Other values must be a JSON object:
// the text [] parses but is still refused.
void syncBase(const SqlValue &value)
{
    if (!value.isNull() && !jsonOf(value).is_object())
        throw DecodeError(QStringLiteral("not a sync base"));
}

void role(const SqlValue &value)
{
    if (!membershipRoleFromName(textOf(value)))
        throw DecodeError(QStringLiteral("unknown role"));
}

void visibility(const SqlValue &value)
{
    if (!noteVisibilityFromName(textOf(value)))
        throw DecodeError(QStringLiteral("unknown visibility"));
}

void fileSongId(const SqlValue &value)
{
    // The id check reports through ArgumentError, which the row loop doesn't catch; without this
    // translation the error would leave without its table and row.
    try {
        requireSongFileId(textOf(value));
    } catch (const ArgumentError &) {
        throw DecodeError(QStringLiteral("a song id that names no file"));
    }
}

// The checked columns of each table, and the column that names a row in the message.
struct TableChecks {
    // Selected ahead of the checked columns, so it is result column 0 of every row.
    QString key;
    std::vector<std::pair<QString, ColumnCheck>> columns;
};

const QHash<QString, TableChecks> &checksByTable()
{
    // Built on the first call and kept, so iterators and references into it stay valid. For the
    // two file tables the key is also the checked column, and song_id is simply selected twice.
    static const QHash<QString, TableChecks> checks{
        {QStringLiteral("memberships"), {QStringLiteral("id"), {{QStringLiteral("role"), role}}}},
        {QStringLiteral("songs"),
         {QStringLiteral("id"), {{QStringLiteral("tags_json"), tags}, {QStringLiteral("sync_base_json"), syncBase}}}},
        {QStringLiteral("setlists"),
         {QStringLiteral("id"), {{QStringLiteral("entries_json"), entries}, {QStringLiteral("sync_base_json"), syncBase}}}},
        {QStringLiteral("notes"),
         {QStringLiteral("id"), {{QStringLiteral("visibility"), visibility}, {QStringLiteral("sync_base_json"), syncBase}}}},
        {QStringLiteral("pdf_charts"), {QStringLiteral("song_id"), {{QStringLiteral("song_id"), fileSongId}}}},
        {QStringLiteral("song_art"), {QStringLiteral("song_id"), {{QStringLiteral("song_id"), fileSongId}}}},
    };
    return checks;
}

} // namespace

void checkRestoredRows(DbSession &session, const QString &table)
{
    const auto found = checksByTable().constFind(table);
    // A table without an entry, such as bands, has nothing to decode and isn't queried.
    if (found == checksByTable().constEnd())
        return;
    const TableChecks &checks = *found;
    QStringList columns{checks.key};
    for (const auto &[column, check] : checks.columns)
        columns << column;
    // For memberships this selects id and role. The main. prefix keeps a table of the same name in
    // a temporary or attached database from being read instead.
    const QString sql = QStringLiteral("SELECT %1 FROM main.%2").arg(columns.join(QStringLiteral(", ")), requireSqlIdentifier(table));
    session.query(sql, {}, [&](const SqlRow &row) {
        for (std::size_t i = 0; i < checks.columns.size(); ++i) {
            try {
                // The key holds position 0, so check 0 reads result column 1, check 1 reads column
                // 2, and so on.
                checks.columns[i].second(row.value(int(i) + 1));
            } catch (const DecodeError &error) {
                throw StateError(QStringLiteral("The backup's %1 row \"%2\" can't be read (%3): %4")
                                     .arg(table, row.value(0).isNull() ? QString() : row.text(0), checks.columns[i].first,
                                          error.message()));
            }
        }
    });
}
