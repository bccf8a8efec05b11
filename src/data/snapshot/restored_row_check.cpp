/*
 * Reads the rows of one table back and fails at the first that can't be decoded. Each row goes
 * through the table's typed reader, then through those content checks that are listed for its
 * table. Both report a DecodeError, which the outermost function turns into a StateError naming
 * the table and the row's key.
 */
#include "data/snapshot/restored_row_check.h"

#include "common/errors.h"
#include "data/db/db_session.h"
#include "data/db/row_record.h"
#include "data/db/sql_identifier.h"
#include "data/files/song_file_io.h"
#include "records/decode_error.h"
#include "records/json_codec.h"

namespace {

// The decoded value is dropped here and in the next two checks; only the exception for malformed
// text matters.
void tags(const RowRecord &row, const QString &field)
{
    JsonCodec::decodeTags(row.text(field));
}

void entries(const RowRecord &row, const QString &field)
{
    JsonCodec::decodeEntries(row.text(field));
}

void syncBase(const RowRecord &row, const QString &field)
{
    // Read as optional, so a NULL reaches the decoder as an absent value and not as a type error.
    JsonCodec::decodeSyncBase(row.optionalText(field));
}

void fileSongId(const RowRecord &row, const QString &field)
{
    try {
        requireSongFileId(row.text(field));
    } catch (const ArgumentError &) {
        // Converted because the handlers further up catch DecodeError, and it is they that add the
        // field, table and row to the message.
        throw DecodeError(QStringLiteral("a song id that names no file"));
    }
}

// What the repositories decode beyond the columns' types, field by field.
struct ContentCheck {
    const TableSchema &(*table)();
    const char *field;
    void (*check)(const RowRecord &row, const QString &field);
};

const ContentCheck contentChecks[] = {
    {tables::songs, "tagsJson", tags},           {tables::songs, "syncBaseJson", syncBase},
    {tables::setlists, "entriesJson", entries},  {tables::setlists, "syncBaseJson", syncBase},
    {tables::notes, "syncBaseJson", syncBase},   {tables::pdfCharts, "songId", fileSongId},
    {tables::songArt, "songId", fileSongId},
};

void checkContent(const RowRecord &row)
{
    for (const ContentCheck &content : contentChecks) {
        // Schemas are matched by address, not by name, so the tables functions must keep returning
        // the same object that the reader was built with.
        if (&content.table() != &row.table())
            continue;
        const QString field = QString::fromLatin1(content.field);
        try {
            content.check(row, field);
        } catch (const DecodeError &error) {
            throw DecodeError(QStringLiteral("%1.%2: %3").arg(row.table().rowName, field, error.message()));
        }
    }
}

// The row's key as stored, whatever it holds, to name the row in a message.
QString keyOf(const SqlRow &row, const TableSchema &table)
{
    // Taken from the raw row because the typed read may be what failed. A key that isn't text
    // gives an empty name, so the report itself doesn't fail.
    const SqlValue key = row.value(row.columnIndex(table.primaryKey));
    const auto *text = std::get_if<QString>(&key.variant());
    return text ? *text : QString();
}

} // namespace

void checkRestoredRows(DbSession &session, const QString &tableName)
{
    const TableSchema &table = tables::named(tableName);
    RowReader reader(table);
    // The main prefix picks the connection's own database, even if an attached one has a table of
    // the same name.
    const QString sql = QStringLiteral("SELECT %1 FROM main.%2").arg(table.columnList(), requireSqlIdentifier(table.name));
    session.query(sql, {}, [&](const SqlRow &row) {
        try {
            checkContent(reader.read(row));
        } catch (const DecodeError &error) {
            throw StateError(
                QStringLiteral("The backup's %1 row \"%2\" can't be read: %3").arg(table.name, keyOf(row, table), error.message()));
        }
    });
}
