/*
 * Converts between JSON and Firestore field values, recursing through arrays and objects in both
 * directions. Reading picks the field type from the JSON type and throws for what has no Firestore
 * form, so one bad element deep inside fails the whole conversion. Writing accepts every field
 * type, but bytes and timestamps become binary JSON, which the reading side refuses.
 */
#include "firestore/field_value_json.h"

#include "common/errors.h"

#include <limits>

namespace {

// Being noreturn, it can end a function that returns a value, as at the bottom of
// fieldValueFromJson.
[[noreturn]] void notEncodable()
{
    throw ArgumentError(QStringLiteral("value: not a Firestore-encodable field value"));
}

// Subtype of the binary JSON value that stands for a timestamp (its UTC milliseconds, big-endian).
constexpr std::uint64_t kTimestampSubtype = 1;

} // namespace

FieldValue fieldValueFromJson(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null: return FieldValue();
    case Json::value_t::boolean: return FieldValue(value.get<bool>());
    case Json::value_t::number_integer: return FieldValue(value.get<qint64>());
    // The check comes before the cast: 9223372036854775807 still fits, while 9223372036854775808
    // is refused instead of turning negative.
    case Json::value_t::number_unsigned: {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            notEncodable();
        return FieldValue(static_cast<qint64>(number));
    }
    case Json::value_t::number_float: return FieldValue(value.get<double>());
    case Json::value_t::string: return FieldValue(fromStdString(value.get<std::string>()));
    case Json::value_t::array: {
        FieldList list;
        list.reserve(value.size());
        for (const Json &element : value)
            list.push_back(fieldValueFromJson(element));
        return FieldValue(std::move(list));
    }
    case Json::value_t::object: return FieldValue(fieldMapFromJson(value));
    // Both leave the switch and reach the throw below it.
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
    }
    notEncodable();
}

// The check matters for direct callers; the recursive call comes from the object case, where it
// holds already.
FieldMap fieldMapFromJson(const Json &object)
{
    if (!object.is_object())
        notEncodable();
    FieldMap map;
    map.reserve(object.size());
    for (const auto &[key, value] : object.items())
        map.push_back(FieldEntry{fromStdString(key), fieldValueFromJson(value)});
    return map;
}

Json jsonFromFieldValue(const FieldValue &value)
{
    struct Convert {
        Json operator()(std::monostate) const { return Json(); }
        Json operator()(bool b) const { return Json(b); }
        Json operator()(qint64 i) const { return Json(i); }
        Json operator()(double d) const { return Json(d); }
        Json operator()(const QString &text) const { return Json(toStdString(text)); }
        Json operator()(const QByteArray &bytes) const
        {
            return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        }
        // Writes the lowest byte last: 1500 is 0x05DC, so byte 6 is 0x05, byte 7 is 0xDC and the
        // rest are 0. The unsigned cast keeps the bit pattern of times before the epoch.
        Json operator()(FieldTimestamp time) const
        {
            std::vector<std::uint8_t> bits(8);
            auto millis = static_cast<quint64>(time.utcMillis);
            for (int i = 7; i >= 0; --i, millis >>= 8)
                bits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(millis & 0xFF);
            return Json::binary(std::move(bits), kTimestampSubtype);
        }
        Json operator()(const FieldList &list) const
        {
            // Starting from an explicit array makes an empty list come out as [] and not as null;
            // jsonFromFieldMap does the same with {}.
            Json array = Json::array();
            for (const FieldValue &element : list)
                array.push_back(jsonFromFieldValue(element));
            return array;
        }
        Json operator()(const FieldMap &map) const { return jsonFromFieldMap(map); }
    };
    return std::visit(Convert{}, value.value);
}

Json jsonFromFieldMap(const FieldMap &map)
{
    Json object = Json::object();
    // Assigning by key means that, if a map held the same key twice, the later entry would win.
    for (const FieldEntry &entry : map)
        object[toStdString(entry.key)] = jsonFromFieldValue(entry.value);
    return object;
}
