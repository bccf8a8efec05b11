/*
 * Converts between the index's JSON text and a list of snapshot summaries, and edits that list by
 * building new ones. Decoding gives most missing or mistyped values a fallback, while an entry
 * without a usable device id or time is skipped. Both upsert() and legacyOnly() go through
 * remove(), which drops the legacy count declared by the file that was read. encode() counts the
 * legacy entries again instead of writing that stored number.
 */
#include "backup/snapshot_index.h"

#include "common/errors.h"
#include "common/json.h"

#include <limits>

namespace {

// JSON's integers, whatever their sign, as the index stores its counts and times.
bool isInteger(const Json &value)
{
    // This is true for signed and unsigned integers alike, but not for 3.0, which the parser
    // stores as a floating-point number.
    return value.is_number_integer();
}

int countOf(const Json &entry, const char *key)
{
    const auto found = entry.find(key);
    if (found == entry.end() || !isInteger(*found))
        return 0;
    // The value is read as 64 bits first, so one that does not fit an int becomes 0 instead of
    // being cut down: 3,000,000,000 gives 0. Negative values that fit are kept.
    const qint64 value = found->get<qint64>();
    return value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max() ? 0 : int(value);
}

// The fallback covers a missing key and a value of another type, but not an empty string, which is
// why entryFrom() tests the ids for emptiness itself.
QString textOr(const Json &entry, const char *key, const QString &fallback)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? fromStdString(found->get<std::string>()) : fallback;
}

QDateTime timeFromMillis(const Json &value)
{
    // The span QDateTime represents, well inside qint64 milliseconds.
    constexpr qint64 kLimit = 8'640'000'000'000'000;
    // Unsigned values are tested before the conversion, which would wrap those above the signed
    // maximum: 18,446,744,073,709,551,615 would become -1 and pass the check below.
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(kLimit))
        throw FormatError(QStringLiteral("backedUpAt is out of range"));
    const qint64 millis = value.get<qint64>();
    if (millis > kLimit || millis < -kLimit)
        throw FormatError(QStringLiteral("backedUpAt is out of range"));
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
}

std::optional<DeviceSnapshotSummary> entryFrom(const Json &entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const QString deviceId = textOr(entry, "deviceId", QString());
    const auto backedUpAt = entry.find("backedUpAt");
    // These two values are the minimum for an entry. Without them only this entry is lost, whereas
    // an integer time out of range throws from timeFromMillis() and ends the whole decode.
    if (deviceId.isEmpty() || backedUpAt == entry.end() || !isInteger(*backedUpAt))
        return std::nullopt;
    DeviceSnapshotSummary summary;
    summary.deviceId = deviceId;
    summary.slotId = textOr(entry, "slotId", QString());
    // Slots are looked up by this value, so it must not stay empty: an entry with device id "d1"
    // and no slot id is filed under slot "d1".
    if (summary.slotId.isEmpty())
        summary.slotId = deviceId;
    summary.deviceName = textOr(entry, "deviceName", deviceId);
    summary.backedUpAt = timeFromMillis(*backedUpAt);
    if (const auto names = entry.find("bandNames"); names != entry.end() && names->is_array()) {
        for (const Json &name : *names) {
            if (name.is_string())
                summary.library.bandNames << fromStdString(name.get<std::string>());
        }
    }
    summary.library.songCount = countOf(entry, "songCount");
    summary.library.setlistCount = countOf(entry, "setlistCount");
    summary.library.noteCount = countOf(entry, "noteCount");
    summary.library.pdfChartCount = countOf(entry, "pdfChartCount");
    summary.library.songArtCount = countOf(entry, "songArtCount");
    return summary;
}

Json entryJson(const DeviceSnapshotSummary &summary)
{
    Json bandNames = Json::array();
    for (const QString &name : summary.library.bandNames)
        bandNames.push_back(toStdString(name));
    Json entry = Json::object();
    entry["slotId"] = toStdString(summary.slotId);
    entry["deviceId"] = toStdString(summary.deviceId);
    entry["deviceName"] = toStdString(summary.deviceName);
    entry["backedUpAt"] = summary.backedUpAt.toMSecsSinceEpoch();
    entry["bandNames"] = std::move(bandNames);
    entry["songCount"] = summary.library.songCount;
    entry["setlistCount"] = summary.library.setlistCount;
    entry["noteCount"] = summary.library.noteCount;
    entry["pdfChartCount"] = summary.library.pdfChartCount;
    entry["songArtCount"] = summary.library.songArtCount;
    return entry;
}

} // namespace

SnapshotIndex::SnapshotIndex(std::vector<DeviceSnapshotSummary> snapshots, std::optional<int> legacyCount)
    : m_snapshots(std::move(snapshots)), m_legacyCount(legacyCount)
{
}

QSet<QString> SnapshotIndex::slotIds() const
{
    QSet<QString> ids;
    for (const DeviceSnapshotSummary &summary : m_snapshots)
        ids.insert(summary.slotId);
    return ids;
}

SnapshotIndex SnapshotIndex::legacyOnly() const
{
    return remove(kAccountSlot);
}

SnapshotIndex SnapshotIndex::remove(const QString &slotId) const
{
    std::vector<DeviceSnapshotSummary> kept;
    for (const DeviceSnapshotSummary &summary : m_snapshots) {
        if (summary.slotId != slotId)
            kept.push_back(summary);
    }
    // The count is left unset because it may no longer match the entries. An index changed by
    // remove() or upsert() therefore does not report declaresNoLegacy() until it has been encoded
    // and decoded again.
    return SnapshotIndex(std::move(kept), std::nullopt);
}

SnapshotIndex SnapshotIndex::upsert(const DeviceSnapshotSummary &summary) const
{
    // Removing first leaves one entry for the slot and moves a replaced one to the end: slots a, b
    // with a new a become b, a.
    SnapshotIndex updated = remove(summary.slotId);
    updated.m_snapshots.push_back(summary);
    return updated;
}

SnapshotIndex SnapshotIndex::mergedWith(const SnapshotIndex &other) const
{
    std::vector<DeviceSnapshotSummary> merged = m_snapshots;
    // When both indexes have a slot, this index's entry wins without a look at the times, so the
    // order of the two operands matters.
    const QSet<QString> own = slotIds();
    for (const DeviceSnapshotSummary &summary : other.m_snapshots) {
        if (!own.contains(summary.slotId))
            merged.push_back(summary);
    }
    return SnapshotIndex(std::move(merged), m_legacyCount);
}

bool SnapshotIndex::declaresNoLegacy() const
{
    // An absent count does not equal 0, so an index that declares nothing never lets the archive
    // be skipped. The entries are checked as well, so a declared 0 beside a listed legacy slot is
    // not believed.
    return m_legacyCount == 0 && legacyOnly().m_snapshots.empty();
}

QString SnapshotIndex::encode() const
{
    // An explicit array makes an empty list come out as [] and not null. With null, decode() would
    // return an index without its legacy count, and the archive would be read needlessly.
    Json snapshots = Json::array();
    for (const DeviceSnapshotSummary &summary : m_snapshots)
        snapshots.push_back(entryJson(summary));
    Json index = Json::object();
    index["version"] = 1;
    // The account entry is left out of the count: the account slot and two legacy slots give 2.
    index["legacyCount"] = legacyOnly().m_snapshots.size();
    index["snapshots"] = std::move(snapshots);
    return compactJson(index);
}

SnapshotIndex SnapshotIndex::decode(const QString &text)
{
    // The last argument turns parse exceptions off, so a syntax error yields a discarded value,
    // tested on the next line.
    const Json index = Json::parse(toStdString(text), nullptr, false);
    if (index.is_discarded() || !index.is_object())
        return {};
    const auto snapshots = index.find("snapshots");
    if (snapshots == index.end() || !snapshots->is_array())
        return {};
    std::optional<int> legacyCount;
    // A missing or non-integer count stays absent rather than becoming 0, because 0 can tell a
    // reader to skip the legacy archive.
    if (const auto count = index.find("legacyCount"); count != index.end() && isInteger(*count))
        legacyCount = countOf(index, "legacyCount");
    std::vector<DeviceSnapshotSummary> entries;
    for (const Json &entry : *snapshots) {
        if (auto summary = entryFrom(entry))
            entries.push_back(std::move(*summary));
    }
    return SnapshotIndex(std::move(entries), legacyCount);
}
