#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <variant>
#include <vector>

struct FieldValue;
struct FieldEntry;

// A point in time in UTC milliseconds since the epoch: the precision documents keep.
struct FieldTimestamp {
    qint64 utcMillis = 0;
    bool operator==(const FieldTimestamp &) const = default;
};

using FieldList = std::vector<FieldValue>;
// Insertion-ordered: entries keep their order on the wire.
using FieldMap = std::vector<FieldEntry>;

// One value of a Firestore document field. Integer and real are told apart by type, never by
// numeric value; bytes come only from decoding.
struct FieldValue {
    using Variant = std::variant<std::monostate, bool, qint64, double, QString, QByteArray, FieldTimestamp, FieldList, FieldMap>;
    Variant value;

    // Defined below, where FieldEntry is complete.
    FieldValue();
    FieldValue(bool b);
    FieldValue(qint64 i);
    FieldValue(int i);
    FieldValue(double d);
    FieldValue(QString text);
    FieldValue(const char *text);
    FieldValue(QByteArray bytes);
    FieldValue(FieldTimestamp time);
    FieldValue(FieldList list);
    FieldValue(FieldMap map);

    bool isNull() const { return std::holds_alternative<std::monostate>(value); }
    template<typename T>
    const T *get() const
    {
        return std::get_if<T>(&value);
    }

    bool operator==(const FieldValue &) const;
};

struct FieldEntry {
    QString key;
    FieldValue value;
    bool operator==(const FieldEntry &) const = default;
};

inline FieldValue::FieldValue() = default;
inline FieldValue::FieldValue(bool b) : value(b) {}
inline FieldValue::FieldValue(qint64 i) : value(i) {}
inline FieldValue::FieldValue(int i) : value(static_cast<qint64>(i)) {}
inline FieldValue::FieldValue(double d) : value(d) {}
inline FieldValue::FieldValue(QString text) : value(std::move(text)) {}
inline FieldValue::FieldValue(const char *text) : value(QString::fromUtf8(text)) {}
inline FieldValue::FieldValue(QByteArray bytes) : value(std::move(bytes)) {}
inline FieldValue::FieldValue(FieldTimestamp time) : value(time) {}
inline FieldValue::FieldValue(FieldList list) : value(std::move(list)) {}
inline FieldValue::FieldValue(FieldMap map) : value(std::move(map)) {}

inline bool FieldValue::operator==(const FieldValue &other) const
{
    return value == other.value;
}

// The value under the key, or none.
const FieldValue *findField(const FieldMap &map, const QString &key);
// Puts the value under the key: a present key keeps its place and takes the new value.
void setField(FieldMap &map, QString key, FieldValue value);

// A readable form for logs and test failures, such as {title: "Song", n: 3, at: @1500ms}.
QString describeFieldValue(const FieldValue &value);
