/*
 * Merges a local row with a remote document field by field and decides which side is credited and
 * whether the result must be pushed. localIsNewer first settles one winner for the whole merge,
 * which then decides each field that changed on both sides or has no base to compare with. While
 * the fields are walked, four flags record which side won anything and which won work. The credit
 * for "updatedBy" and "chartUpdatedAt" is read from those flags, so it can only be chosen after
 * the loop.
 */
#include "sync/field_merge.h"

#include "records/field_times.h"
#include "records/sync_field_maps.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Writes a number so that 3.0 gives "3", the same text as the integer 3, and -0.0 gives "0". Fixed
// notation keeps large whole values free of an exponent; the largest double needs 309 digits,
// which the buffer holds. Other values take the shortest form, as 0.5 does.
void appendReal(std::string &out, double value)
{
    char buffer[400];
    std::to_chars_result result{};
    if (value == 0)
        result = std::to_chars(buffer, buffer + sizeof buffer, 0);
    else if (std::isfinite(value) && std::trunc(value) == value)
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendValueText(std::string &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        out += "null";
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        appendReal(out, value.get<double>());
        return;
    case Json::value_t::string:
        out += value.get_ref<const std::string &>();
        return;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json &element : value) {
            if (!std::exchange(first, false))
                out += ", ";
            appendValueText(out, element);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        // Key order may differ between devices; the text must not.
        std::vector<std::pair<QString, const Json *>> entries;
        for (auto it = value.begin(); it != value.end(); ++it)
            entries.emplace_back(fromStdString(it.key()), &it.value());
        std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        out += '{';
        bool first = true;
        for (const auto &[key, element] : entries) {
            if (!std::exchange(first, false))
                out += ", ";
            out += toStdString(key);
            out += ": ";
            appendValueText(out, *element);
        }
        out += '}';
        return;
    }
    case Json::value_t::binary:
        out += "binary";
        return;
    }
}

// A missing author gives an empty text, which sorts before every other, so a side with an author
// wins a tie of times against one without.
QString authorOf(const Json &map)
{
    const Json &author = fieldValue(map, "updatedBy");
    if (author.is_null())
        return QString();
    std::string text;
    appendValueText(text, author);
    return fromStdString(text);
}

} // namespace

QString canonicalText(const Json &map, const QStringList &fieldList)
{
    std::string text;
    bool first = true;
    for (const QString &field : fieldList) {
        if (!std::exchange(first, false))
            text += '|';
        const std::string name = toStdString(field);
        text += name;
        text += '=';
        appendValueText(text, fieldValue(map, name));
    }
    return fromStdString(text);
}

// Both devices run this with the sides swapped, so each step must order the two versions the same
// way from either end. If times, authors and texts are all equal the answer is false on both, and
// each takes its remote side, which then holds equal values in the listed fields.
bool localIsNewer(const Json &local, const Json &remote, const QStringList &fieldList)
{
    const QDateTime localTime = fieldsUpdatedAt(local);
    const QDateTime remoteTime = fieldsUpdatedAt(remote);
    if (localTime != remoteTime)
        return localTime > remoteTime;
    const QString localAuthor = authorOf(local);
    const QString remoteAuthor = authorOf(remote);
    if (localAuthor != remoteAuthor)
        return localAuthor > remoteAuthor;
    return canonicalText(local, fieldList) > canonicalText(remote, fieldList);
}

MergeResult mergeFields(const QStringList &attributionFields, const std::optional<Json> &base, const Json &local, const Json &remote,
                        const QStringList &fieldList, const WorkChanged &workChanged)
{
    // An empty callback falls back on deepWorkChanged. The conditional yields a temporary, which
    // this reference keeps alive until the merge returns.
    const WorkChanged &isWork = workChanged ? workChanged : WorkChanged(deepWorkChanged);
    const bool localNewer = localIsNewer(local, remote, fieldList);
    // Read once, and only when a field needs it: a remote write older than the agreed version.
    std::optional<bool> remoteOlderThanBase;
    // Dereferences the base, so it may be called only where a base is known to exist.
    const auto remoteIsOlderThanBase = [&] {
        if (!remoteOlderThanBase)
            remoteOlderThanBase = fieldsUpdatedAt(remote) < fieldsUpdatedAt(*base);
        return *remoteOlderThanBase;
    };
    if (base)
        static_cast<void>(fieldsUpdatedAt(*base)); // a malformed base fails the merge whether or not a field reads it

    MergeResult result;
    result.merged = Json::object();
    bool localWon = false, remoteWon = false, localWonWork = false, remoteWonWork = false;
    for (const QString &field : fieldList) {
        if (isBookkeepingField(field))
            continue;
        const std::string key = toStdString(field);
        const Json &l = fieldValue(local, key);
        const Json &r = fieldValue(remote, key);
        if (jsonDeepEqual(l, r)) {
            result.merged[key] = l;
            continue;
        }
        // Work is judged between the two differing values, not against the base, and only for
        // attribution fields.
        const bool work = attributionFields.contains(field) && isWork(field, l, r);
        if (base) {
            const Json &b = fieldValue(*base, key);
            const bool localChanged = !jsonDeepEqual(l, b);
            const bool remoteChanged = !jsonDeepEqual(r, b);
            if (localChanged && !remoteChanged) {
                result.merged[key] = l;
                localWon = true;
                localWonWork = localWonWork || work;
                continue;
            }
            if (remoteChanged && !localChanged) {
                result.merged[key] = r;
                remoteWonWork = remoteWonWork || work;
                // The remote value wins here even when its write is older than the agreed version,
                // but then it displaces a newer agreed value. With a base at time 200 and a remote
                // at 150, a title changed only remotely is taken and also listed as lost.
                if (remoteIsOlderThanBase())
                    result.lost << field;
                remoteWon = true;
                continue;
            }
        }
        // Changed on both sides, or differing without a base (a push whose answer was lost leaves
        // the row without one): whichever side loses may hold work, so it is reported.
        (localNewer ? result.replaced : result.lost) << field;
        result.merged[key] = localNewer ? l : r;
        if (localNewer) {
            localWon = true;
            localWonWork = localWonWork || work;
        } else {
            remoteWon = true;
            remoteWonWork = remoteWonWork || work;
        }
    }

    const Json &newer = localNewer ? local : remote;
    result.merged["updatedAt"] = fieldValue(newer, "updatedAt");
    const Json *credit = &remote;
    // With attribution fields, local is credited only if it won work and remote won none; no work
    // on either side credits remote. Without them, a side that alone won fields is credited, and
    // the newer one when both or neither did. So "updatedAt" may come from one side and
    // "updatedBy" from the other.
    if (!attributionFields.isEmpty())
        credit = localWonWork && !remoteWonWork ? &local : &remote;
    else
        credit = localWon != remoteWon ? (localWon ? &local : &remote) : &newer;
    result.merged["updatedBy"] = fieldValue(*credit, "updatedBy");
    if (local.contains("chartUpdatedAt") || remote.contains("chartUpdatedAt"))
        result.merged["chartUpdatedAt"] = fieldValue(*credit, "chartUpdatedAt");

    // Compares the listed bookkeeping fields too: with equal content but a newer local
    // "updatedAt", the merged time differs from the remote one and the row is still pushed.
    result.needsPush = std::any_of(fieldList.begin(), fieldList.end(), [&](const QString &field) {
        const std::string key = toStdString(field);
        return !jsonDeepEqual(fieldValue(result.merged, key), fieldValue(remote, key));
    });
    return result;
}
