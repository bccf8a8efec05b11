#pragma once

#include "data/db/db_session.h"
#include "data/db/row_record.h"
#include "data/db/sql_value.h"
#include "data/db/tables.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A partial row of one library table: every column absent, or present with a value (NULL
// only for a NULL column). An update writes exactly the present columns; an insert writes
// them and leaves the rest to their defaults or NULL. SQLite's implicit rowid is never
// written. Fields are named as the table's row fields.
class RowPatch {
public:
    explicit RowPatch(const TableSchema &table);

    // Makes a field present; a time is stored in whole seconds.
    RowPatch &set(const QString &field, SqlValue value);
    RowPatch &set(const QString &field, const QDateTime &time);
    RowPatch &set(const QString &field, const std::optional<QDateTime> &time);
    RowPatch &clear(const QString &field); // absent again

    const TableSchema &table() const { return *m_table; }
    const std::optional<SqlValue> &value(const QString &field) const;

    // Throws ArgumentError naming the first field whose present value does not fit its column,
    // and for an insert the first required field that is absent (enumerations excepted: the
    // insert forms always carry them and the NOT NULL constraint guards them).
    void validateForUpdate() const;
    void validateForInsert() const;

    // Inserts the present columns after validating; returns the rows changed.
    qint64 insertInto(DbSession &session) const;
    // Sets the present columns of the rows that whereSql ("id = ?") selects, after validating;
    // returns the rows changed.
    qint64 update(DbSession &session, const QString &whereSql, const SqlArgs &whereArgs) const;

protected:
    // The insert form: the required columns in column order, every other one absent.
    RowPatch(const TableSchema &table, std::vector<SqlValue> requiredValues);
    // A whole row: its non-NULL fields present, its NULL fields absent.
    explicit RowPatch(const RowRecord &row);

private:
    std::vector<std::size_t> present() const;

    const TableSchema *m_table;
    std::vector<std::optional<SqlValue>> m_values;
};

// The partial row of one table.
template<const TableSchema &(*Table)()>
class TablePatch : public RowPatch {
public:
    TablePatch() : RowPatch(Table()) {}
    explicit TablePatch(const TableRow<Table> &row) : RowPatch(row) {}
    static TablePatch insertForm(std::vector<SqlValue> requiredValues) { return TablePatch(std::move(requiredValues)); }

private:
    explicit TablePatch(std::vector<SqlValue> requiredValues) : RowPatch(Table(), std::move(requiredValues)) {}
};

using BandsPatch = TablePatch<tables::bands>;
using MembershipsPatch = TablePatch<tables::memberships>;
using SongsPatch = TablePatch<tables::songs>;
using SetlistsPatch = TablePatch<tables::setlists>;
using NotesPatch = TablePatch<tables::notes>;
using LocalAudioRefsPatch = TablePatch<tables::localAudioRefs>;
using PdfChartsPatch = TablePatch<tables::pdfCharts>;
using SongArtPatch = TablePatch<tables::songArt>;
using SpotifyOEmbedCachePatch = TablePatch<tables::spotifyOEmbedCache>;
using SettingsPatch = TablePatch<tables::settings>;
