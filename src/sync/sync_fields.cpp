#include "sync/sync_fields.h"

#include "records/sync_field_maps.h"

const QStringList &songSyncFields()
{
    static const QStringList fields = {
        QStringLiteral("title"),     QStringLiteral("artist"),      QStringLiteral("songKey"),     QStringLiteral("tempo"),
        QStringLiteral("tags"),      QStringLiteral("durationSeconds"), QStringLiteral("autoscrollSeconds"),
        QStringLiteral("chordproBody"), QStringLiteral("spotifyUrl"), QStringLiteral("audioUrl"), QStringLiteral("youtubeUrl"),
        QStringLiteral("chartIsPdf"), QStringLiteral("updatedAt"),  QStringLiteral("updatedBy"),   QStringLiteral("chartUpdatedAt"),
        QStringLiteral("deleted"),
    };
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
    static const QStringList fields = {QStringLiteral("chordproBody"), QStringLiteral("deleted")};
    return fields;
}

bool deepWorkChanged(const QString &, const Json &a, const Json &b)
{
    return !jsonDeepEqual(a, b);
}

const Json &fieldValue(const Json &map, const std::string &field)
{
    static const Json null;
    const auto it = map.find(field);
    return it == map.end() ? null : *it;
}

bool isBookkeepingField(const QString &field)
{
    return field == QLatin1String("updatedAt") || field == QLatin1String("updatedBy") || field == QLatin1String("chartUpdatedAt");
}
