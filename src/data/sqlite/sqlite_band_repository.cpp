/*
 * Stores bands in the bands table. The asynchronous methods put their SQL in a unit that receives
 * a session, and pass it to the database to run or to watchQuery() for a live list; the units hold
 * copies of their values. create() and update() return the record they built instead of reading
 * the row back, so the times they stamp are cut to whole seconds like the stored ones.
 */
#include "data/sqlite/sqlite_band_repository.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/uuid.h"
#include "data/db/row_patch.h"
#include "data/db/row_record.h"
#include "data/sqlite/row_values.h"
#include "data/sqlite/watched_query_stream.h"
#include "records/field_times.h"

namespace {

const TableSet kBands{QStringLiteral("bands")};
const QString kColumns = tables::bands().columnList();

Band bandFrom(const BandRow::Fields &row)
{
    return Band({.id = row.text<"id">(), .name = row.text<"name">(), .bandCode = row.text<"bandCode">(),
                 .createdAt = row.time<"createdAt">(), .updatedAt = row.time<"updatedAt">(), .updatedBy = row.text<"updatedBy">(),
                 .deleted = row.boolean<"deleted">()});
}

std::vector<Band> bandsFromQuery(DbSession &session, const QString &sql, const SqlArgs &args)
{
    RowReader reader = BandRow::reader();
    return session.select(sql, args, [&reader](const SqlRow &row) { return bandFrom(BandRow::Fields(reader, row)); });
}

} // namespace

Task<std::optional<Band>> SqliteBandRepository::getById(QString id)
{
    return m_database.run([id](DbSession &session) {
        // Deleted bands are found here as well, with their flag set, while watchAll() leaves them
        // out.
        std::vector<Band> bands = bandsFromQuery(session, QStringLiteral("SELECT %1 FROM bands WHERE id = ?").arg(kColumns), {id});
        return bands.empty() ? std::nullopt : std::optional<Band>(std::move(bands.front()));
    });
}

WatchedPtr<std::vector<Band>> SqliteBandRepository::watchAll()
{
    return watchQuery(m_database, kBands, [](DbSession &session) {
        // Times are whole seconds, so bands changed within the same second tie; name and then id
        // settle the order and keep the list stable between runs.
        return bandsFromQuery(session, QStringLiteral("SELECT %1 FROM bands WHERE deleted = 0 ORDER BY updated_at DESC, name, id").arg(kColumns),
                              {});
    });
}

Band SqliteBandRepository::newRecord(QString id, QString name, QString bandCode, QString updatedBy, QDateTime now)
{
    return Band({.id = id, .name = name, .bandCode = bandCode, .createdAt = now, .updatedAt = now, .updatedBy = updatedBy,
                 .deleted = false});
}

void SqliteBandRepository::insertIn(DbSession &session, const Band &band)
{
    // The values are positional. The two times are both plain seconds, so swapping them would
    // compile and store them the wrong way round. The record's deleted flag is not passed on.
    BandsPatch::insertForm({band.id(), band.name(), band.bandCode(), secondsOf(band.createdAt()), secondsOf(band.updatedAt()),
                            band.updatedBy()})
        .insertInto(session);
}

Task<Band> SqliteBandRepository::create(QString name, QString bandCode, QString updatedBy, std::optional<QString> id)
{
    // Id and time are settled before the unit runs, so the returned band carries exactly what is
    // inserted. value_or() evaluates its argument first, so a new id is generated even when the
    // caller gave one.
    const Band band = newRecord(id.value_or(newUuid()), name, bandCode, updatedBy, wholeSecondNow(m_clock));
    auto unit = [band](DbSession &session) { insertIn(session, band); };
    co_await m_database.run(std::move(unit));
    co_return band;
}

Task<Band> SqliteBandRepository::update(Band record)
{
    const Band band = record.copyWith({.updatedAt = wholeSecondNow(m_clock)});
    auto unit = [band](DbSession &session) {
        // created_at and deleted are not in the SET list and keep their stored values, whatever
        // the record holds.
        return session.write(kBands, QStringLiteral("UPDATE bands SET name = ?, band_code = ?, updated_at = ?, updated_by = ? WHERE id = ?"),
                             {band.name(), band.bandCode(), secondsOf(band.updatedAt()), band.updatedBy(), band.id()});
    };
    // SQLite counts a matched row as changed even when its values stay the same, so 0 means that
    // no row has this id.
    const qint64 changed = co_await m_database.run(std::move(unit));
    // The row went meanwhile: saying "saved" would lose the change.
    if (changed == 0)
        throw StateError(QStringLiteral("This band no longer exists, so the changes could not be saved."));
    co_return band;
}

Task<> SqliteBandRepository::restore(QString id, QString updatedBy)
{
    const qint64 now = secondsOf(wholeSecondNow(m_clock));
    auto unit = [id, updatedBy, now](DbSession &session) {
        // The count is not looked at, unlike in update(): an id without a row changes nothing and
        // raises no error. A band that is not deleted just gets the new time and editor.
        session.write(kBands, QStringLiteral("UPDATE bands SET deleted = 0, updated_at = ?, updated_by = ? WHERE id = ?"), {now, updatedBy, id});
    };
    co_await m_database.run(std::move(unit));
}
