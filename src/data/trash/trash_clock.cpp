/*
 * Keeps a measured clock beside the wall clock and uses it to date when rows went into the trash.
 * startTrashClock() advances the last reading and tells whether the wall clock can be believed;
 * firstSightingMillis() then places a newly seen row on the measured clock. The encode and decode
 * pairs carry readings and sightings between starts as compact JSON text, and damaged text decodes
 * as if nothing had been stored.
 */
#include "data/trash/trash_clock.h"

#include "common/json.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::optional<qint64> integerAt(const Json &object, const char *key)
{
    const auto found = object.find(key);
    // A number written as 5.0 is a float to the JSON library and counts as absent here.
    if (found == object.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<qint64>();
}

Json stampsJson(const QHash<QString, qint64> &stamps)
{
    Json object = Json::object();
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
        object[toStdString(it.key())] = it.value();
    return object;
}

QHash<QString, qint64> stampsFrom(const Json &object, const char *key)
{
    QHash<QString, qint64> stamps;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_object())
        return stamps;
    for (auto it = found->begin(); it != found->end(); ++it) {
        // Entries are judged one by one, so a malformed stamp loses only its own row.
        if (it.value().is_number_integer())
            stamps.insert(QString::fromStdString(it.key()), it.value().get<qint64>());
    }
    return stamps;
}

std::optional<Json> objectFrom(const std::optional<QString> &stored)
{
    if (!stored)
        return std::nullopt;
    try {
        Json value = parseJson(*stored);
        if (value.is_object())
            return value;
    } catch (const Json::exception &) {
    }
    return std::nullopt;
}

} // namespace

TrashClockStart startTrashClock(const std::optional<TrashClockReading> &previous, qint64 wallMillis,
                                const std::optional<BootTime> &boot)
{
    // The measured clock begins at the wall time; from then on the two may drift apart.
    if (!previous)
        return {{wallMillis, wallMillis, boot}, true};
    const qint64 wallMoved = wallMillis - previous->wallMillis;
    const bool sameBoot = boot && previous->boot && boot->bootId == previous->boot->bootId;
    if (sameBoot) {
        // Say 10 minutes passed since boot between the starts. If the wall clock also moved 10
        // minutes, the difference is 0 and the clocks agree. If it was set an hour ahead as well,
        // it moved 70 minutes: measured time still grows by 10, but the difference of 60 exceeds
        // the allowed 10, so they disagree.
        const qint64 measured = std::max<qint64>(boot->sinceBootMillis - previous->boot->sinceBootMillis, 0);
        return {{wallMillis, previous->measuredMillis + measured, boot}, std::llabs(wallMoved - measured) <= kTrashClockAgreementMs};
    }
    // With no common boot, the wall clock is the only measure. Set back 5 minutes, it adds nothing
    // and still agrees; set back 20 minutes, it adds nothing and disagrees.
    return {{wallMillis, previous->measuredMillis + std::max<qint64>(wallMoved, 0), boot}, wallMoved >= -kTrashClockAgreementMs};
}

QString encodeTrashClock(const TrashClockReading &reading)
{
    Json object{{"wall", reading.wallMillis}, {"measured", reading.measuredMillis}};
    if (reading.boot) {
        object["boot"] = toStdString(reading.boot->bootId);
        object["sinceBoot"] = reading.boot->sinceBootMillis;
    }
    return compactJson(object);
}

std::optional<TrashClockReading> decodeTrashClock(const std::optional<QString> &stored)
{
    const std::optional<Json> object = objectFrom(stored);
    if (!object)
        return std::nullopt;
    const std::optional<qint64> wall = integerAt(*object, "wall");
    const std::optional<qint64> measured = integerAt(*object, "measured");
    if (!wall || !measured)
        return std::nullopt;
    TrashClockReading reading{*wall, *measured, std::nullopt};
    const auto bootId = object->find("boot");
    // The boot part needs both keys. With one missing the reading is still usable, but the next
    // start takes the path between boots.
    if (const std::optional<qint64> sinceBoot = integerAt(*object, "sinceBoot"); sinceBoot && bootId != object->end() && bootId->is_string())
        reading.boot = BootTime{QString::fromStdString(bootId->get<std::string>()), *sinceBoot};
    return reading;
}

QString trashSightingsKey(const QString &bandId)
{
    return QStringLiteral("trash.seen.") + bandId;
}

QString encodeTrashSightings(const TrashSightings &sightings)
{
    Json object{{"songs", stampsJson(sightings.songs)}, {"setlists", stampsJson(sightings.setlists)}};
    if (sightings.lookedAtMillis)
        object["lookedAt"] = *sightings.lookedAtMillis;
    return compactJson(object);
}

TrashSightings decodeTrashSightings(const std::optional<QString> &stored)
{
    const std::optional<Json> object = objectFrom(stored);
    if (!object)
        return {};
    return {integerAt(*object, "lookedAt"), stampsFrom(*object, "songs"), stampsFrom(*object, "setlists")};
}

qint64 firstSightingMillis(const TrashClockStart &start, const TrashSightings &sightings, qint64 stampedAtWallMillis)
{
    const qint64 now = start.reading.measuredMillis;
    if (!start.clockAgrees)
        return now;
    // A stamp ahead of the wall clock gives age 0. For a stamp 30 hours old and a last look 10
    // hours ago, the age becomes min(30, 10) = 10, so the row is dated 10 hours before now.
    qint64 age = std::max<qint64>(start.reading.wallMillis - stampedAtWallMillis, 0);
    if (sightings.lookedAtMillis)
        age = std::min(age, std::max<qint64>(now - *sightings.lookedAtMillis, 0));
    return now - age;
}
