/*
 * Supplies the synced field names of each kind and the small tests and lookups used on those
 * fields. The song lists are filtered from songWireFields(), so a field added to that table joins
 * them by itself, while the setlist and note lists are spelled out here and must be extended by
 * hand. Each list is built on its first call, then handed out by reference.
 */
#include "sync/sync_fields.h"

#include "records/song_fields.h"
#include "records/sync_field_maps.h"

namespace {

// The cloud names of the song's synced fields that pass the test, in the document's order.
template<typename Test>
QStringList songWireNames(Test test)
{
    QStringList names;
    for (const SongField *field : songWireFields()) {
        if (test(*field))
            names << QLatin1String(field->wire);
    }
    return names;
}

} // namespace

const QStringList &songSyncFields()
{
    static const QStringList fields = songWireNames([](const SongField &) { return true; });
    return fields;
}

const QStringList &setlistSyncFields()
{
    static const QStringList fields = {QStringLiteral("name"), QStringLiteral("entries"), QStringLiteral("updatedAt"),
                                       QStringLiteral("updatedBy"), QStringLiteral("deleted")};
    return fields;
}

const QStringList &noteSyncFields()
{
    static const QStringList fields = {
        QStringLiteral("songId"),     QStringLiteral("ownerUid"),         QStringLiteral("visibility"), QStringLiteral("lineAnchor"),
        QStringLiteral("anchorText"), QStringLiteral("anchorOccurrence"), QStringLiteral("body"),       QStringLiteral("updatedAt"),
        QStringLiteral("updatedBy"),  QStringLiteral("deleted"),
    };
    return fields;
}

const QStringList &songWorkFields()
{
    static const QStringList fields = songWireNames([](const SongField &field) { return field.work; });
    return fields;
}

bool deepWorkChanged(const QString &, const Json &a, const Json &b)
{
    return !jsonDeepEqual(a, b);
}

const Json &fieldValue(const Json &map, const std::string &field)
{
    // Static because a reference is returned and must outlive the call. When the key is found, the
    // reference points into map instead, so it must not be kept longer than that map.
    static const Json null;
    const auto it = map.find(field);
    return it == map.end() ? null : *it;
}

bool isBookkeepingField(const QString &field)
{
    return field == QLatin1String("updatedAt") || field == QLatin1String("updatedBy") || field == QLatin1String("chartUpdatedAt");
}
